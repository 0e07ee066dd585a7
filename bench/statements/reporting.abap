REPORT zbench_reporting.

INTERFACE if_bench_old LOAD.

NODES: spfli, sflight.

DATA count TYPE i.

START-OF-SELECTION.
  SET USER-COMMAND 'PICK'.

GET spfli.
  CHECK SELECT-OPTIONS.
  count = count + 1.
  IF count > 100.
    STOP.
  ENDIF.

GET sflight.
  IF sflight-seatsocc >= sflight-seatsmax.
    REJECT.
  ENDIF.
  IF sflight-price IS INITIAL.
    REJECT 'SPFLI'.
  ENDIF.

END-OF-SELECTION.
  WRITE / count.

START-OF-EDITING.
  count = 0.

END-OF-EDITING.
  WRITE / 'edited'.

FORM read_native.
  EXEC SQL PERFORMING write_row.
    SELECT carrid FROM scarr
  ENDEXEC.
ENDFORM.

FORM write_row.
  EXIT FROM SQL.
ENDFORM.

FORM old_leave.
  LEAVE.
ENDFORM.
