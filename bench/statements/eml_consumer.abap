REPORT zbench_eml_consumer.

DATA travel_create TYPE TABLE FOR CREATE zi_bench_travel.
DATA travel_update TYPE TABLE FOR UPDATE zi_bench_travel.
DATA travel_delete TYPE TABLE FOR DELETE zi_bench_travel.
DATA travel_read TYPE TABLE FOR READ IMPORT zi_bench_travel.
DATA travel_result TYPE TABLE FOR READ RESULT zi_bench_travel.
DATA booking_link TYPE TABLE FOR READ LINK zi_bench_travel\_booking.
DATA action_import TYPE TABLE FOR ACTION IMPORT zi_bench_travel~accepttravel.
DATA action_result TYPE TABLE FOR ACTION RESULT zi_bench_travel~accepttravel.
DATA function_import TYPE TABLE FOR FUNCTION IMPORT zi_bench_travel~gettotal.
DATA lock_keys TYPE TABLE FOR LOCK zi_bench_travel.
DATA key_table TYPE TABLE FOR KEY OF zi_bench_travel.
DATA instance_features TYPE TABLE FOR INSTANCE FEATURES RESULT zi_bench_travel.
DATA features_request TYPE STRUCTURE FOR GLOBAL FEATURES REQUEST zi_bench_travel.
DATA permissions_request TYPE STRUCTURE FOR PERMISSIONS REQUEST zi_bench_travel.
DATA permissions_result TYPE STRUCTURE FOR PERMISSIONS RESULT zi_bench_travel.
DATA event_payload TYPE TABLE FOR EVENT zi_bench_travel~accepted.
DATA failed_early TYPE RESPONSE FOR FAILED EARLY zi_bench_travel.
DATA reported_late TYPE RESPONSE FOR REPORTED LATE zi_bench_travel.
DATA mapped_early TYPE RESPONSE FOR MAPPED EARLY zi_bench_travel.
DATA change_late TYPE REQUEST FOR CHANGE zi_bench_travel.
DATA delete_late TYPE REQUEST FOR DELETE zi_bench_travel.
DATA travel_hierarchy TYPE TABLE FOR HIERARCHY zi_bench_travel_tree.
DATA control_row TYPE STRUCTURE FOR CREATE zi_bench_travel.
DATA operations TYPE abp_behv_changes_tab.
DATA names TYPE abp_behv_field_tab.

START-OF-SELECTION.
  travel_create = VALUE #( ( %cid = 'T1'
                             agencyid = '70001'
                             customerid = '1'
                             %control = VALUE #( agencyid = if_abap_behv=>mk-on
                                                 customerid = if_abap_behv=>mk-on ) ) ).

  MODIFY ENTITIES OF zi_bench_travel
    ENTITY travel
      CREATE FROM travel_create
      CREATE BY \_booking
        FIELDS ( bookingdate ) WITH VALUE #( ( %cid_ref = 'T1'
                                               %target = VALUE #( ( %cid = 'B1' bookingdate = sy-datum ) ) ) )
    ENTITY booking
      UPDATE SET FIELDS WITH VALUE #( ( %key-bookingid = '1' bookingstatus = 'B' ) )
    MAPPED DATA(mapped)
    FAILED DATA(failed)
    REPORTED DATA(reported).

  MODIFY ENTITIES OF zi_bench_travel
    ENTITY travel
      UPDATE FROM travel_update
      DELETE FROM travel_delete
      EXECUTE accepttravel FROM action_import
        RESULT action_result
    FAILED failed
    REPORTED reported.

  MODIFY ENTITY zi_bench_travel
    UPDATE FIELDS ( description )
    WITH VALUE #( ( travelid = '1' description = 'Changed' ) )
    FAILED DATA(short_failed).

  MODIFY ENTITIES OPERATIONS operations
    FAILED DATA(dynamic_failed)
    REPORTED DATA(dynamic_reported).

  SET FLAGS control_row FROM NAMES names.

  READ ENTITIES OF zi_bench_travel
    ENTITY travel
      ALL FIELDS WITH CORRESPONDING #( travel_read )
      RESULT travel_result
    ENTITY travel BY \_booking
      FROM VALUE #( ( travelid = '1' %control-bookingid = if_abap_behv=>mk-on ) )
      LINK DATA(links)
    ENTITY travel
      EXECUTE gettotal FROM function_import
      RESULT DATA(function_result)
    FAILED DATA(read_failed)
    REPORTED DATA(read_reported).

  READ ENTITIES OPERATIONS DATA(read_operations)
    FAILED DATA(read_ops_failed).

  COMMIT ENTITIES
    RESPONSE OF zi_bench_travel
      FAILED DATA(commit_failed)
      REPORTED DATA(commit_reported).

  COMMIT ENTITIES RESPONSES
    FAILED DATA(all_failed)
    REPORTED DATA(all_reported).

  COMMIT ENTITIES BEGIN
    RESPONSE OF zi_bench_travel
      FAILED DATA(begin_failed)
      REPORTED DATA(begin_reported).
  LOOP AT mapped-travel INTO DATA(temporary).
    CONVERT KEY OF zi_bench_travel FROM temporary-%pid TO DATA(final_key).
  ENDLOOP.
  COMMIT ENTITIES END.

  IF sy-subrc <> 0.
    ROLLBACK ENTITIES.
  ENDIF.

  GET PERMISSIONS ONLY INSTANCE ENTITY zi_bench_travel
    FROM VALUE #( ( travelid = '1' ) )
    REQUEST permissions_request
    RESULT permissions_result
    FAILED DATA(permission_failed)
    REPORTED DATA(permission_reported).

  GET PERMISSIONS OF zi_bench_travel
    ENTITY travel
      FROM key_table
      REQUEST permissions_request
      RESULT permissions_result.

  SET LOCKS OF zi_bench_travel
    ENTITY travel FROM lock_keys
    FAILED DATA(lock_failed)
    REPORTED DATA(lock_reported).

  SET LOCKS ENTITY zi_bench_travel
    FROM lock_keys
    FAILED lock_failed.
