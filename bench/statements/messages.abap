REPORT zbench_messages MESSAGE-ID zbench.

DATA text TYPE string VALUE `message`.
DATA type TYPE c LENGTH 1 VALUE 'I'.
DATA exception TYPE REF TO cx_root.

START-OF-SELECTION.
  MESSAGE i001.
  MESSAGE e002(zother).
  MESSAGE w003(zbench) WITH text sy-datum.
  MESSAGE s004 DISPLAY LIKE 'E'.
  MESSAGE ID 'ZBENCH' TYPE type NUMBER '005' WITH text INTO DATA(message_text).
  MESSAGE text TYPE 'I'.
  MESSAGE text TYPE 'S' DISPLAY LIKE 'W'.
  MESSAGE exception TYPE 'E'.
  MESSAGE a006 RAISING not_allowed.
  MESSAGE i007 INTO message_text.
  MESSAGE ID sy-msgid TYPE sy-msgty NUMBER sy-msgno
          WITH sy-msgv1 sy-msgv2 sy-msgv3 sy-msgv4.
  MESSAGE x008.
  MESSAGE 'Literal' TYPE 'I' ##NO_TEXT.
  MESSAGE TEXT-001 TYPE 'I'.
