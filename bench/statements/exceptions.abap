REPORT zbench_exceptions.

CLASS lcx_bench DEFINITION INHERITING FROM cx_static_check.
  PUBLIC SECTION.
    INTERFACES if_t100_dyn_msg.
ENDCLASS.

CLASS lcx_bench IMPLEMENTATION.
ENDCLASS.

CLASS lcl_demo DEFINITION.
  PUBLIC SECTION.
    METHODS run RAISING lcx_bench.
    METHODS divide IMPORTING a TYPE i b TYPE i RETURNING VALUE(result) TYPE i
                   RAISING RESUMABLE(cx_sy_zerodivide).
ENDCLASS.

CLASS lcl_demo IMPLEMENTATION.
  METHOD run.
    DATA retries TYPE i.
    TRY.
        DATA(result) = divide( a = 1 b = 0 ).
      CATCH BEFORE UNWIND cx_sy_zerodivide INTO DATA(zero).
        IF zero->is_resumable = abap_true.
          RESUME.
        ENDIF.
      CATCH cx_sy_arithmetic_error cx_sy_conversion_error INTO DATA(error).
        retries = retries + 1.
        IF retries < 3.
          RETRY.
        ENDIF.
        RAISE EXCEPTION TYPE lcx_bench EXPORTING previous = error.
      CLEANUP INTO DATA(cleanup_reason).
        CLEAR retries.
    ENDTRY.

    TRY.
        RAISE EXCEPTION NEW lcx_bench( ).
      CATCH lcx_bench.
    ENDTRY.

    RAISE EXCEPTION TYPE lcx_bench MESSAGE e001(zbench) WITH 'first' 'second'.
    RAISE EXCEPTION TYPE lcx_bench USING MESSAGE.
    RAISE EXCEPTION TYPE lcx_bench MESSAGE ID 'ZBENCH' TYPE 'E' NUMBER '002' WITH result.
    RAISE RESUMABLE EXCEPTION TYPE cx_sy_zerodivide.
    RAISE SHORTDUMP TYPE cx_sy_zerodivide.
    RAISE SHORTDUMP NEW cx_sy_zerodivide( ).

    DATA(value) = COND i( WHEN result > 0 THEN result
                          ELSE THROW lcx_bench( MESSAGE e005(zbench) WITH result ) ).
    DATA(other) = SWITCH string( value WHEN 1 THEN `one`
                                       ELSE THROW RESUMABLE cx_sy_zerodivide( ) ).
    DATA(third) = COND i( WHEN value = 0 THEN THROW SHORTDUMP cx_sy_zerodivide( ) ELSE 1 ).
  ENDMETHOD.

  METHOD divide.
    result = a / b.
  ENDMETHOD.
ENDCLASS.

START-OF-SELECTION.
  CATCH SYSTEM-EXCEPTIONS arithmetic_errors = 4 OTHERS = 8.
    DATA(quotient) = 1 / 0.
  ENDCATCH.
  IF sy-subrc = 4.
    MESSAGE e001(zbench) RAISING failed.
  ENDIF.
