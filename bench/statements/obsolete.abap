REPORT zbench_obsolete.

TABLES spfli.
INFOTYPES 0001 NAME employee_data OCCURS 10 MODE N VALID FROM date_from TO date_to.
FIELDS spfli-carrid.
CONTEXTS zbench_context.
DATA: context_instance TYPE context_zbench_context.
DATA number TYPE i.
DATA: first TYPE i, second TYPE i, third TYPE i, total TYPE i.
DATA lines TYPE STANDARD TABLE OF i WITH HEADER LINE.
DATA text TYPE c LENGTH 10.
DATA old_value TYPE i.

START-OF-SELECTION.
  SUPPLY key1 = 'A' TO CONTEXT context_instance.
  DEMAND value1 = number FROM CONTEXT context_instance MESSAGES INTO lines.
  ADD first THEN second UNTIL third GIVING total.
  ADD first FROM 1 TO 3 GIVING total.
  MOVE text PERCENTAGE 50 TO text RIGHT.
  ON CHANGE OF number OR text.
    old_value = number.
  ELSE.
    CLEAR old_value.
  ENDON.
  LOOP AT lines.
    WRITE / lines.
  ENDLOOP.
  REFRESH lines.
  SEARCH lines FOR 'x'.
  WRITE number TO lines INDEX 1.
  REPLACE 'a' WITH 'b' INTO text LENGTH 1.
  LOOP AT spfli.
    WRITE / spfli-carrid.
  ENDLOOP.
  REFRESH lines FROM TABLE spfli.
  SELECT * FROM spfli WHERE carrid = 'LH'.
  ENDSELECT.
  SELECT SINGLE * FROM spfli.
  INSERT spfli.
  UPDATE spfli.
  MODIFY spfli.
  DELETE spfli.
  READ TABLE spfli.
  LOCAL number.
  COMMUNICATION INIT DESTINATION 'DEST' ID conversation.
  COMMUNICATION ALLOCATE ID conversation.
  COMMUNICATION SEND ID conversation BUFFER text.
  COMMUNICATION RECEIVE ID conversation BUFFER text DATAINFO info STATUSINFO status.
  COMMUNICATION DEALLOCATE ID conversation.
  COMMUNICATION ACCEPT ID conversation.
  SET EXTENDED CHECK OFF.

FORM obsolete_form USING p_value STRUCTURE spfli.
  CHECK p_value IS NOT INITIAL.
ENDFORM.
