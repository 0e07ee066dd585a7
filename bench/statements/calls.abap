REPORT zbench_calls.

DATA result TYPE string.
DATA task TYPE c LENGTH 8 VALUE 'TASK1'.
DATA badi TYPE REF TO zbench_badi.
DATA parameters TYPE abap_func_parmbind_tab.
DATA exceptions TYPE abap_func_excpbind_tab.
DATA bdc_rows TYPE STANDARD TABLE OF bdcdata WITH EMPTY KEY.
DATA messages TYPE STANDARD TABLE OF bdcmsgcoll WITH EMPTY KEY.
DATA options TYPE ctu_params.
DATA selections TYPE STANDARD TABLE OF rsparams WITH EMPTY KEY.
DATA unit TYPE REF TO if_bgmc_process_single_op.

START-OF-SELECTION.
  CALL FUNCTION 'Z_BENCH_FUNCTION'
    EXPORTING
      iv_text   = `a`
    IMPORTING
      ev_result = result
    TABLES
      t_rows    = rows
    EXCEPTIONS
      not_found = 1
      OTHERS    = 2.
  CALL FUNCTION 'Z_BENCH_FUNCTION' DESTINATION 'NONE'
    EXPORTING
      iv_text               = `b`
    EXCEPTIONS
      system_failure        = 1 MESSAGE result
      communication_failure = 2 MESSAGE result
      OTHERS                = 3.
  CALL FUNCTION 'Z_BENCH_FUNCTION' STARTING NEW TASK task
    DESTINATION IN GROUP DEFAULT
    CALLING on_done ON END OF TASK
    EXPORTING
      iv_text = `c`.
  CALL FUNCTION 'Z_BENCH_FUNCTION' IN BACKGROUND TASK AS SEPARATE UNIT
    EXPORTING
      iv_text = `d`.
  CALL FUNCTION 'Z_BENCH_FUNCTION' IN BACKGROUND UNIT unit
    EXPORTING
      iv_text = `e`.
  CALL FUNCTION 'Z_BENCH_UPDATE' IN UPDATE TASK
    EXPORTING
      iv_text = `f`.
  CALL FUNCTION (result) PARAMETER-TABLE parameters EXCEPTION-TABLE exceptions.
  CALL FUNCTION 'Z_BENCH_FUNCTION' DESTINATION 'NONE' KEEPING LOGICAL UNIT OF WORK.
  WAIT FOR ASYNCHRONOUS TASKS UNTIL result IS NOT INITIAL UP TO 10 SECONDS.
  CALL CUSTOMER-FUNCTION '001'
    EXPORTING
      iv_text = `g`.

  GET BADI badi FILTERS country = 'DE'.
  GET BADI badi TYPE (result) CONTEXT me.
  CALL BADI badi->run EXPORTING iv_text = `h`.
  CALL BADI badi->(result).

  PERFORM subroutine USING `i` CHANGING result.
  PERFORM subroutine IN PROGRAM zbench_other USING `j` CHANGING result IF FOUND.
  PERFORM (result) IN PROGRAM (sy-repid) IF FOUND.
  PERFORM on_commit ON COMMIT LEVEL 2.
  PERFORM on_rollback ON ROLLBACK.
  PERFORM 2 OF first_form second_form.
  PERFORM subroutine TABLES bdc_rows USING `k` CHANGING result.

  CALL TRANSACTION 'SE38' WITH AUTHORITY-CHECK AND SKIP FIRST SCREEN.
  CALL TRANSACTION 'SE16' WITHOUT AUTHORITY-CHECK USING bdc_rows MODE 'N' UPDATE 'S'
                                                  MESSAGES INTO messages.
  CALL TRANSACTION 'SE11' WITH AUTHORITY-CHECK USING bdc_rows OPTIONS FROM options.
  CALL DIALOG 'ZBENCH_DIALOG' EXPORTING result FROM result AND SKIP FIRST SCREEN.

  SUBMIT zbench_report AND RETURN.
  SUBMIT zbench_report VIA SELECTION-SCREEN
                       WITH p_text = `l`
                       WITH s_date IN date_range
                       WITH SELECTION-TABLE selections
                       USING SELECTION-SET 'VARIANT1'
                       EXPORTING LIST TO MEMORY
                       AND RETURN.
  SUBMIT (result) TO SAP-SPOOL SPOOL PARAMETERS print_parameters WITHOUT SPOOL DYNPRO
                  VIA JOB 'BENCH' NUMBER job_count
                  AND RETURN.
  SUBMIT zbench_report LINE-SIZE 120 LINE-COUNT 60 USER sy-uname.
  LEAVE TO TRANSACTION 'SE38' AND SKIP FIRST SCREEN.
  LEAVE PROGRAM.

FORM subroutine TABLES rows STRUCTURE bdcdata
                USING VALUE(text) TYPE string
                CHANGING value TYPE string.
  value = text.
ENDFORM.

FORM on_commit.
ENDFORM.

FORM on_rollback.
ENDFORM.

FORM on_done USING task TYPE clike.
  RECEIVE RESULTS FROM FUNCTION 'Z_BENCH_FUNCTION'
    IMPORTING
      ev_result = result
    EXCEPTIONS
      system_failure        = 1 MESSAGE result
      communication_failure = 2 MESSAGE result.
ENDFORM.

FORM first_form.
ENDFORM.

FORM second_form.
ENDFORM.
