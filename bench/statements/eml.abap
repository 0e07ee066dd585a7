CLASS zbp_bench_travel DEFINITION PUBLIC ABSTRACT FINAL FOR BEHAVIOR OF zi_bench_travel.
ENDCLASS.

CLASS zbp_bench_travel IMPLEMENTATION.
ENDCLASS.

CLASS lhc_travel DEFINITION INHERITING FROM cl_abap_behavior_handler.
  PRIVATE SECTION.
    TYPES ty_keys TYPE TABLE FOR READ IMPORT zi_bench_travel.

    METHODS get_instance_features FOR INSTANCE FEATURES
      IMPORTING keys REQUEST requested_features FOR travel RESULT result.
    METHODS get_global_features FOR GLOBAL FEATURES
      IMPORTING REQUEST requested_features FOR travel RESULT result.
    METHODS get_instance_authorizations FOR INSTANCE AUTHORIZATION
      IMPORTING keys REQUEST requested_authorizations FOR travel RESULT result.
    METHODS get_global_authorizations FOR GLOBAL AUTHORIZATION
      IMPORTING REQUEST requested_authorizations FOR travel RESULT result.
    METHODS create FOR MODIFY
      IMPORTING entities FOR CREATE travel.
    METHODS update FOR MODIFY
      IMPORTING entities FOR UPDATE travel.
    METHODS delete FOR MODIFY
      IMPORTING keys FOR DELETE travel.
    METHODS cba_booking FOR MODIFY
      IMPORTING entities_cba FOR CREATE travel\_booking.
    METHODS read FOR READ
      IMPORTING keys FOR READ travel RESULT result.
    METHODS rba_booking FOR READ
      IMPORTING keys_rba FOR READ travel\_booking FULL result_requested RESULT result LINK association_links.
    METHODS lock FOR LOCK
      IMPORTING keys FOR LOCK travel.
    METHODS accept_travel FOR MODIFY
      IMPORTING keys FOR ACTION travel~accepttravel RESULT result.
    METHODS copy_travel FOR MODIFY
      IMPORTING keys FOR ACTION travel~copytravel.
    METHODS get_total FOR READ
      IMPORTING keys FOR FUNCTION travel~gettotal RESULT result.
    METHODS validate_dates FOR VALIDATE ON SAVE
      IMPORTING keys FOR travel~validatedates.
    METHODS calculate_total FOR DETERMINE ON MODIFY
      IMPORTING keys FOR travel~calculatetotal.
    METHODS precheck_update FOR PRECHECK
      IMPORTING entities FOR UPDATE travel.
    METHODS earlynumbering_create FOR NUMBERING
      IMPORTING entities FOR CREATE travel.
    METHODS augment_update FOR MODIFY
      IMPORTING entities FOR UPDATE travel_projection.
    METHODS on_travel_accepted FOR ENTITY EVENT
      IMPORTING payload FOR travel~accepted.
    METHODS get_instance_permissions FOR PERMISSIONS
      IMPORTING keys REQUEST requested_permissions FOR travel RESULT result.
ENDCLASS.

CLASS lhc_travel IMPLEMENTATION.
  METHOD get_instance_features.
    READ ENTITIES OF zi_bench_travel IN LOCAL MODE
      ENTITY travel
        FIELDS ( status ) WITH CORRESPONDING #( keys )
      RESULT DATA(travels)
      FAILED failed.

    result = VALUE #( FOR travel IN travels
                      ( %tky = travel-%tky
                        %features-%action-accepttravel = COND #( WHEN travel-status = 'A'
                                                                 THEN if_abap_behv=>fc-o-disabled
                                                                 ELSE if_abap_behv=>fc-o-enabled ) ) ).
  ENDMETHOD.

  METHOD get_global_features.
    result-%create = if_abap_behv=>fc-o-enabled.
  ENDMETHOD.

  METHOD get_instance_authorizations.
    AUTHORITY-CHECK DISABLE BEGIN CONTEXT zbench_context~travel.
      AUTHORITY-CHECK OBJECT 'ZBENCH'
        ID 'ACTVT' FIELD '02'.
    AUTHORITY-CHECK DISABLE END.
  ENDMETHOD.

  METHOD get_global_authorizations.
    IF requested_authorizations-%create = if_abap_behv=>mk-on.
      result-%create = if_abap_behv=>auth-allowed.
    ENDIF.
  ENDMETHOD.

  METHOD create.
    DATA travel_rows TYPE STANDARD TABLE OF zbench_travel WITH EMPTY KEY.
    travel_rows = CORRESPONDING #( entities MAPPING FROM ENTITY USING CONTROL ).
    DATA(one_row) = CORRESPONDING zbench_travel( entities[ 1 ] MAPPING FROM ENTITY ).
    DATA(back) = CORRESPONDING zi_bench_travel( one_row MAPPING TO ENTITY ).
    MODIFY zbench_travel FROM TABLE @travel_rows.
  ENDMETHOD.

  METHOD update.
    DATA control TYPE zbench_travel_x.
    LOOP AT entities INTO DATA(entity).
      control = CORRESPONDING #( entity MAPPING FROM ENTITY USING CONTROL ).
      DATA(travel_row) = CORRESPONDING zbench_travel( entity MAPPING FROM ENTITY CHANGING CONTROL ).
    ENDLOOP.
  ENDMETHOD.

  METHOD delete.
    DELETE zbench_travel FROM TABLE @( CORRESPONDING #( keys MAPPING FROM ENTITY ) ).
  ENDMETHOD.

  METHOD cba_booking.
    LOOP AT entities_cba ASSIGNING FIELD-SYMBOL(<create>).
      LOOP AT <create>-%target ASSIGNING FIELD-SYMBOL(<target>).
        APPEND VALUE #( %cid = <target>-%cid
                        %key = <target>-%key ) TO mapped-booking.
      ENDLOOP.
    ENDLOOP.
  ENDMETHOD.

  METHOD read.
    SELECT * FROM zbench_travel
      FOR ALL ENTRIES IN @keys
      WHERE travel_id = @keys-travelid
      INTO CORRESPONDING FIELDS OF TABLE @result.
  ENDMETHOD.

  METHOD rba_booking.
    READ ENTITIES OF zi_bench_travel IN LOCAL MODE
      ENTITY travel BY \_booking
        ALL FIELDS WITH CORRESPONDING #( keys_rba )
      RESULT result
      LINK association_links.
  ENDMETHOD.

  METHOD lock.
    TRY.
        DATA(lock) = cl_abap_lock_object_factory=>get_instance( iv_name = 'EZBENCH' ).
      CATCH cx_abap_lock_failure INTO DATA(lock_error).
        RAISE SHORTDUMP lock_error.
    ENDTRY.
  ENDMETHOD.

  METHOD accept_travel.
    MODIFY ENTITIES OF zi_bench_travel IN LOCAL MODE
      ENTITY travel
        UPDATE FIELDS ( status )
        WITH VALUE #( FOR key IN keys
                      ( %tky = key-%tky status = 'A' ) )
      FAILED failed
      REPORTED reported.

    READ ENTITIES OF zi_bench_travel IN LOCAL MODE
      ENTITY travel
        ALL FIELDS WITH CORRESPONDING #( keys )
      RESULT DATA(accepted).

    result = VALUE #( FOR row IN accepted ( %tky = row-%tky %param = row ) ).

    RAISE ENTITY EVENT zi_bench_travel~accepted
      FROM VALUE #( FOR row IN accepted ( %key = row-%key %param = VALUE #( note = 'ok' ) ) ).
  ENDMETHOD.

  METHOD copy_travel.
    READ ENTITY IN LOCAL MODE zi_bench_travel
      ALL FIELDS WITH CORRESPONDING #( keys )
      RESULT DATA(originals)
      FAILED DATA(read_failed)
      REPORTED DATA(read_reported).

    MODIFY ENTITY IN LOCAL MODE zi_bench_travel
      CREATE FIELDS ( agencyid customerid begindate enddate )
        WITH VALUE #( FOR original IN originals INDEX INTO i
                      ( %cid = |copy{ i }| %data = CORRESPONDING #( original EXCEPT travelid ) ) )
      MAPPED DATA(copy_mapped).
  ENDMETHOD.

  METHOD get_total.
    READ ENTITIES OF zi_bench_travel IN LOCAL MODE
      ENTITY travel
        FIELDS ( totalprice currencycode ) WITH CORRESPONDING #( keys )
      RESULT DATA(totals).
    result = VALUE #( FOR total IN totals ( %tky = total-%tky %param-amount = total-totalprice ) ).
  ENDMETHOD.

  METHOD validate_dates.
    READ ENTITIES OF zi_bench_travel IN LOCAL MODE
      ENTITY travel
        FIELDS ( begindate enddate ) WITH CORRESPONDING #( keys )
      RESULT DATA(dated).
    LOOP AT dated INTO DATA(row) WHERE enddate < begindate.
      APPEND VALUE #( %tky = row-%tky ) TO failed-travel.
      APPEND VALUE #( %tky = row-%tky
                      %msg = new_message_with_text( severity = if_abap_behv_message=>severity-error
                                                    text = 'End before begin' )
                      %element-enddate = if_abap_behv=>mk-on ) TO reported-travel.
    ENDLOOP.
  ENDMETHOD.

  METHOD calculate_total.
    MODIFY ENTITIES OF zi_bench_travel IN LOCAL MODE
      ENTITY travel
        EXECUTE recalctotalprice FROM CORRESPONDING #( keys )
      REPORTED DATA(execute_reported).
  ENDMETHOD.

  METHOD precheck_update.
    LOOP AT entities INTO DATA(changed) WHERE %control-status = if_abap_behv=>mk-on.
      APPEND VALUE #( %key = changed-%key ) TO failed-travel.
    ENDLOOP.
  ENDMETHOD.

  METHOD earlynumbering_create.
    LOOP AT entities INTO DATA(new_entity).
      APPEND VALUE #( %cid = new_entity-%cid travelid = sy-tabix ) TO mapped-travel.
    ENDLOOP.
  ENDMETHOD.

  METHOD augment_update.
    DATA text_updates TYPE TABLE FOR UPDATE zi_bench_travel_text.
    DATA relates TYPE abp_behv_relating_tab.
    MODIFY AUGMENTING ENTITIES OF zi_bench_travel
      ENTITY travel_text
        UPDATE FROM text_updates
        RELATING TO entities BY relates.
  ENDMETHOD.

  METHOD on_travel_accepted.
    LOOP AT payload INTO DATA(event_row).
      cl_demo_output=>write( event_row-%key ).
    ENDLOOP.
  ENDMETHOD.

  METHOD get_instance_permissions.
    CLEAR result.
  ENDMETHOD.
ENDCLASS.

CLASS lsc_travel DEFINITION INHERITING FROM cl_abap_behavior_saver.
  PROTECTED SECTION.
    METHODS finalize REDEFINITION.
    METHODS check_before_save REDEFINITION.
    METHODS adjust_numbers REDEFINITION.
    METHODS save REDEFINITION.
    METHODS save_modified REDEFINITION.
    METHODS cleanup REDEFINITION.
    METHODS cleanup_finalize REDEFINITION.
ENDCLASS.

CLASS lsc_travel IMPLEMENTATION.
  METHOD finalize.
  ENDMETHOD.

  METHOD check_before_save.
  ENDMETHOD.

  METHOD adjust_numbers.
    LOOP AT mapped-travel ASSIGNING FIELD-SYMBOL(<mapped>).
      <mapped>-travelid = <mapped>-%pre-%tmp-travelid.
    ENDLOOP.
  ENDMETHOD.

  METHOD save.
  ENDMETHOD.

  METHOD save_modified.
    IF create-travel IS NOT INITIAL.
      RAISE ENTITY EVENT zi_bench_travel~created
        FROM CORRESPONDING #( create-travel ).
    ENDIF.
  ENDMETHOD.

  METHOD cleanup.
  ENDMETHOD.

  METHOD cleanup_finalize.
  ENDMETHOD.
ENDCLASS.
