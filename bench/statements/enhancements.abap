REPORT zbench_enhancements.

DATA value TYPE i.
DATA badi TYPE REF TO zbench_badi_def.

START-OF-SELECTION.
  ENHANCEMENT-POINT zbench_point SPOTS zbench_spot.
  ENHANCEMENT-POINT zbench_static SPOTS zbench_spot STATIC INCLUDE BOUND.
  ENHANCEMENT-SECTION zbench_section SPOTS zbench_spot.
    value = 1.
  END-ENHANCEMENT-SECTION.
  ENHANCEMENT-SECTION zbench_section2 SPOTS zbench_spot STATIC.
    value = 2.
  END-ENHANCEMENT-SECTION.
  GET BADI badi.
  CALL BADI badi->run CHANGING value = value.
