REPORT zbench_events.

NODES: spfli, sflight.

DATA count TYPE i.

LOAD-OF-PROGRAM.
  count = 0.

INITIALIZATION.
  count = 1.

START-OF-SELECTION.
  WRITE / 'start'.

GET spfli.
  WRITE / spfli-carrid.

GET sflight FIELDS carrid connid fldate.
  count = count + 1.

GET spfli LATE.
  WRITE / count.

END-OF-SELECTION.
  WRITE / 'end'.
