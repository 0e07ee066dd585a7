CLASS zcl_bench_amdp DEFINITION PUBLIC FINAL CREATE PUBLIC.
  PUBLIC SECTION.
    INTERFACES if_amdp_marker_hdb.

    TYPES: BEGIN OF ty_total,
             carrid TYPE s_carr_id,
             total  TYPE s_price,
           END OF ty_total,
           tt_total TYPE STANDARD TABLE OF ty_total WITH EMPTY KEY.

    CLASS-METHODS totals
      IMPORTING VALUE(iv_client) TYPE mandt
                VALUE(iv_limit)  TYPE i
      EXPORTING VALUE(et_total)  TYPE tt_total.
    CLASS-METHODS totals_function FOR TABLE FUNCTION zbench_totals_tf.
    METHODS cheap_flights
      IMPORTING VALUE(iv_price) TYPE s_price
      RETURNING VALUE(rt_total) TYPE tt_total.
ENDCLASS.

CLASS zcl_bench_amdp IMPLEMENTATION.
  METHOD totals BY DATABASE PROCEDURE FOR HDB LANGUAGE SQLSCRIPT
                OPTIONS READ-ONLY
                USING sflight.
    -- totals per carrier, the largest first
    lt_flights = SELECT carrid, price
                   FROM sflight
                  WHERE mandt = :iv_client;
    et_total = SELECT carrid, SUM( price ) AS total
                 FROM :lt_flights
                GROUP BY carrid
                ORDER BY total DESC
                LIMIT :iv_limit;
  ENDMETHOD.

  METHOD totals_function BY DATABASE FUNCTION FOR HDB LANGUAGE SQLSCRIPT
                         OPTIONS READ-ONLY
                         USING sflight.
    /* the client comes from the session */
    RETURN SELECT session_context( 'CLIENT' ) AS client, carrid, SUM( price ) AS total
             FROM sflight
            GROUP BY carrid;
  ENDMETHOD.

  METHOD cheap_flights.
    SELECT carrid, price AS total
      FROM sflight
      WHERE price < @iv_price
      INTO TABLE @rt_total.
  ENDMETHOD.
ENDCLASS.
