FUNCTION-POOL zbench_group MESSAGE-ID zbench.

INCLUDE lzbench_grouptop.
INCLUDE lzbench_groupuxx.

FUNCTION z_bench_function
  IMPORTING
    VALUE(iv_text) TYPE string
    iv_count TYPE i DEFAULT 1
  EXPORTING
    ev_result TYPE string
  CHANGING
    ct_lines TYPE string_table OPTIONAL
  TABLES
    t_rows STRUCTURE sflight
  EXCEPTIONS
    not_found
    resource_failure.

  DO iv_count TIMES.
    ev_result = ev_result && iv_text.
  ENDDO.
  IF ev_result IS INITIAL.
    RAISE not_found.
  ENDIF.
ENDFUNCTION.

FUNCTION z_bench_classic.
*"----------------------------------------------------------------------
*"*"Local Interface:
*"  IMPORTING
*"     REFERENCE(IV_VALUE) TYPE  I
*"----------------------------------------------------------------------
  CHECK iv_value > 0.
ENDFUNCTION.
