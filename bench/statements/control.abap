REPORT zbench_control.

DATA value TYPE i.
DATA text TYPE string.
DATA object TYPE REF TO object.

START-OF-SELECTION.
  IF value = 1.
    text = `one`.
  ELSEIF value BETWEEN 2 AND 5 OR value IN range_values.
    text = `few`.
  ELSEIF NOT ( value > 5 AND text IS INITIAL ).
    text = `many`.
  ELSE.
    text = `none`.
  ENDIF.

  IF object IS BOUND AND object IS INSTANCE OF cl_abap_typedescr.
    CLEAR object.
  ENDIF.

  IF text CS 'o' OR text NP 'x*' OR text CO 'abc' OR text CN 'z' OR text CA 'e' OR text NA 'q'.
    value = 0.
  ENDIF.

  IF <fs> IS ASSIGNED AND param IS SUPPLIED AND value IS NOT INITIAL.
    value = 1.
  ENDIF.

  CASE value.
    WHEN 1 OR 2.
      text = `low`.
    WHEN 3.
      text = `three`.
    WHEN OTHERS.
      text = `other`.
  ENDCASE.

  CASE TYPE OF object.
    WHEN TYPE cl_abap_structdescr INTO DATA(struct_descr).
      text = struct_descr->absolute_name.
    WHEN TYPE cl_abap_typedescr.
      text = `type`.
    WHEN OTHERS.
      CLEAR text.
  ENDCASE.

  DO.
    value = value + 1.
    IF value > 10.
      EXIT.
    ENDIF.
  ENDDO.

  DO 5 TIMES.
    CHECK sy-index <> 3.
    CONTINUE.
  ENDDO.

  DO 3 TIMES VARYING text FROM first_text NEXT second_text.
    WRITE / text.
  ENDDO.

  WHILE value > 0.
    value = value - 1.
  ENDWHILE.

  WHILE value < 3 VARY text FROM first_text NEXT second_text.
    value = value + 1.
  ENDWHILE.

  CHECK value = 0.
  RETURN.
