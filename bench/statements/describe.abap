REPORT zbench_describe.

DATA field TYPE p LENGTH 8 DECIMALS 2.
DATA table TYPE string_table.
DATA type TYPE c LENGTH 1.
DATA components TYPE i.
DATA length TYPE i.
DATA decimals TYPE i.
DATA output_length TYPE i.
DATA help_id TYPE string.
DATA edit_mask TYPE string.
DATA lines TYPE i.
DATA distance TYPE i.
DATA: BEGIN OF struct,
        first  TYPE i,
        second TYPE i,
      END OF struct.

START-OF-SELECTION.
  DESCRIBE FIELD field TYPE type COMPONENTS components.
  DESCRIBE FIELD field LENGTH length IN BYTE MODE DECIMALS decimals.
  DESCRIBE FIELD field OUTPUT-LENGTH output_length EDIT MASK edit_mask HELP-ID help_id.
  DESCRIBE FIELD struct-first LENGTH length IN CHARACTER MODE.
  DESCRIBE TABLE table LINES lines.
  DESCRIBE TABLE table KIND DATA(kind) OCCURS DATA(initial).
  DESCRIBE DISTANCE BETWEEN struct-first AND struct-second INTO distance IN BYTE MODE.
