REPORT zbench_macros_includes.

INCLUDE zbench_top.
INCLUDE zbench_forms IF FOUND.
INCLUDE STRUCTURE sflight.

DEFINE add_line.
  APPEND &1 TO &2.
  IF &3 = abap_true.
    WRITE / &1.
  ENDIF.
END-OF-DEFINITION.

DEFINE raise_if.
  IF &1 IS INITIAL.
    RAISE EXCEPTION TYPE &2.
  ENDIF.
END-OF-DEFINITION.

DATA lines TYPE string_table.
DATA line TYPE string VALUE `x`.

START-OF-SELECTION.
  add_line line lines abap_true.
  add_line `y` lines abap_false.
  raise_if line cx_sy_itab_line_not_found.
