ENHANCEMENT 1 zbench_implementation.
  value = value + 1.
ENDENHANCEMENT.
