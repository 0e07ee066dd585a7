PROCESS BEFORE OUTPUT.
  MODULE status_0100.
  MODULE fill_fields.
  LOOP AT itab_lines INTO line_wa WITH CONTROL table_control CURSOR table_control-current_line.
    MODULE fill_table_control.
  ENDLOOP.
  CALL SUBSCREEN area INCLUDING sy-repid '0200'.

PROCESS AFTER INPUT.
  MODULE cancel AT EXIT-COMMAND.
  FIELD carrier MODULE check_carrier.
  FIELD connection VALUES ( 'A', 'B' ).
  FIELD price SELECT * FROM sflight WHERE carrid = carrier.
  CHAIN.
    FIELD: carrier, connection.
    MODULE check_connection ON CHAIN-REQUEST.
  ENDCHAIN.
  CHAIN.
    FIELD date_from.
    FIELD date_to MODULE check_dates ON CHAIN-INPUT.
  ENDCHAIN.
  FIELD flag MODULE check_flag ON INPUT.
  FIELD name MODULE check_name ON REQUEST.
  FIELD amount MODULE check_amount ON *-INPUT.
  LOOP AT itab_lines.
    CHAIN.
      FIELD: line_wa-col1, line_wa-col2.
      MODULE read_table_control ON CHAIN-REQUEST.
    ENDCHAIN.
  ENDLOOP.
  LOOP WITH CONTROL step_control.
    FIELD step_field MODULE check_step.
  ENDLOOP.
  CALL SUBSCREEN area.
  MODULE user_command_0100.

PROCESS ON HELP-REQUEST.
  FIELD carrier MODULE help_carrier WITH help_id.

PROCESS ON VALUE-REQUEST.
  FIELD connection MODULE value_connection.
