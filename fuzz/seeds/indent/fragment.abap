  x = 1.
  ENDMETHOD.
	METHOD a.
		DATA: a,
 b.
* c
ENDCLASS.