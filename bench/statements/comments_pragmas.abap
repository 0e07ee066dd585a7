REPORT zbench_comments_pragmas.

* A comment line in the first column
CLASS lcl_comments DEFINITION.
  PUBLIC SECTION.
    " the only method
    METHODS run.
ENDCLASS.

CLASS lcl_comments IMPLEMENTATION.
  METHOD run.
    DATA unused TYPE i ##NEEDED.
    DATA text TYPE string.
    DATA object TYPE REF TO cl_abap_typedescr.
    " before a loop
    DO 3 TIMES.
      " inside the loop
      text = text && `x`. " at the end of a line
      ##NEEDED
      CLEAR unused.
    ENDDO.
    ##NO_TEXT
    text = 'literal'.
    object = NEW " a comment between two words
      cl_abap_elemdescr( ).
    IF text IS INITIAL. "#EC NOTEXT
      RETURN.
      " before an end
    ENDIF.
    SELECT SINGLE carrid ##WARN_OK
      FROM scarr
      INTO @DATA(carrier).
    SELECT MAX( carrid ) AS m ##ITAB_DB_SELECT
      FROM @( VALUE string_table( ) ) AS it
      INTO @DATA(maximum).
    text = |{ text }| ##OPERATOR[STRING].
    CASE text.
        " before a WHEN
      WHEN `a`.
        CLEAR text.
      WHEN OTHERS.
    ENDCASE.
    TRY.
        RAISE RESUMABLE " a comment inside
          EXCEPTION TYPE cx_sy_zerodivide.
        " before a CATCH
      CATCH cx_sy_zerodivide.
    ENDTRY.
    " before the end of the method
  ENDMETHOD.
ENDCLASS.
