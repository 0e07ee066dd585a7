REPORT zbench_sql_select.

TYPES: BEGIN OF ty_flight,
         carrier  TYPE c LENGTH 3,
         connid   TYPE n LENGTH 4,
         price    TYPE p LENGTH 16 DECIMALS 2,
         currency TYPE c LENGTH 5,
       END OF ty_flight.

DATA flights TYPE STANDARD TABLE OF ty_flight WITH EMPTY KEY.
DATA wa TYPE ty_flight.
DATA max_price TYPE p LENGTH 16 DECIMALS 2.
DATA carrier_range TYPE RANGE OF scarr-carrid.

START-OF-SELECTION.
  SELECT SINGLE carrid, connid
    FROM spfli
    WHERE carrid = 'LH'
    INTO @DATA(connection).

  SELECT carrid AS carrier, connid, price, currency
    FROM sflight
    WHERE carrid IN @carrier_range
      AND fldate BETWEEN @sy-datum AND @( sy-datum + 30 )
    ORDER BY carrid ASCENDING, connid DESCENDING
    INTO CORRESPONDING FIELDS OF TABLE @flights
    UP TO 100 ROWS
    OFFSET 10.

  SELECT carrid, connid
    FROM spfli
    INTO @wa.
    IF wa-carrier IS INITIAL.
      CONTINUE.
    ENDIF.
  ENDSELECT.

  SELECT carrid, COUNT( * ) AS cnt, MAX( price ) AS highest, MIN( price ) AS lowest,
         AVG( price AS DEC( 16,2 ) ) AS average, SUM( seatsocc ) AS occupied
    FROM sflight
    GROUP BY carrid
    HAVING COUNT( * ) > 2
    INTO TABLE @DATA(per_carrier).

  SELECT MAX( price )
    FROM sflight
    WHERE carrid = 'AA'
    INTO @max_price.

  SELECT DISTINCT carrid
    FROM sflight
    WHERE price > ALL ( SELECT price FROM sflight WHERE carrid = 'LH' )
      AND EXISTS ( SELECT * FROM spfli WHERE carrid = sflight~carrid )
    INTO TABLE @DATA(expensive).

  SELECT s~carrid, s~connid, c~carrname
    FROM spfli AS s
      INNER JOIN scarr AS c ON c~carrid = s~carrid
      LEFT OUTER JOIN sairport AS a ON a~id = s~airpfrom
    WHERE s~countryfr IN ( 'DE', 'US' )
    INTO TABLE @DATA(joined).

  SELECT c~*, s~connid
    FROM scarr AS c
      CROSS JOIN spfli AS s
    ORDER BY c~carrid
    INTO TABLE @DATA(crossed).

  SELECT carrid, connid,
         CAST( connid AS CHAR( 4 ) ) AS connid_text,
         CAST( price AS DEC( 16,4 ) ) AS price_dec,
         CAST( fldate AS DATS ) AS flight_date,
         CAST( seatsmax AS NUMC( 10 ) ) AS seats_numc,
         CAST( seatsocc AS INT8 ) AS seats_int8,
         CAST( price AS FLTP ) AS price_float
    FROM sflight
    INTO TABLE @DATA(casted).

  SELECT carrid,
         CONCAT( carrid, connid ) AS joined_key,
         CONCAT_WITH_SPACE( carrid, connid, 1 ) AS spaced,
         LPAD( connid, 6, '0' ) AS padded,
         RPAD( carrid, 5, '_' ) AS right_padded,
         UPPER( carrid ) AS up,
         LOWER( carrid ) AS low,
         LENGTH( carrid ) AS len,
         SUBSTRING( carrid, 1, 2 ) AS part,
         REPLACE( carrid, 'L', 'X' ) AS replaced,
         LEFT( carrid, 1 ) AS first_char,
         RIGHT( carrid, 1 ) AS last_char,
         INSTR( carrid, 'H' ) AS position,
         LTRIM( carrid, ' ' ) AS left_trimmed,
         RTRIM( carrid, ' ' ) AS right_trimmed,
         ABS( price ) AS absolute,
         CEIL( price ) AS ceiling,
         FLOOR( price ) AS floored,
         ROUND( price, 1 ) AS rounded,
         DIV( seatsmax, 2 ) AS halved,
         MOD( seatsmax, 7 ) AS remainder,
         DIVISION( seatsocc, seatsmax, 2 ) AS ratio,
         COALESCE( currency, 'EUR' ) AS curr,
         DATS_DAYS_BETWEEN( fldate, @sy-datum ) AS days,
         DATS_ADD_DAYS( fldate, 7 ) AS next_week,
         DATS_IS_VALID( fldate ) AS valid,
         UUID( ) AS guid
    FROM sflight
    INTO TABLE @DATA(functions).

  SELECT carrid, connid,
         CASE WHEN seatsocc >= seatsmax THEN 'FULL'
              WHEN seatsocc IS NULL THEN 'NONE'
              ELSE 'FREE'
         END AS status,
         CASE carrid WHEN 'LH' THEN 1 ELSE 0 END AS is_lh
    FROM sflight
    WHERE currency IS NOT NULL
    INTO TABLE @DATA(cases).

  SELECT carrid, connid, price,
         ROW_NUMBER( ) OVER( PARTITION BY carrid ORDER BY price DESCENDING ) AS row_no,
         RANK( ) OVER( ORDER BY price ) AS ranking,
         DENSE_RANK( ) OVER( PARTITION BY carrid ORDER BY price ) AS dense,
         SUM( price ) OVER( PARTITION BY carrid ORDER BY fldate
                            ROWS BETWEEN UNBOUNDED PRECEDING AND CURRENT ROW ) AS running,
         AVG( price AS DEC( 16,2 ) ) OVER( PARTITION BY carrid
                                           ROWS BETWEEN 1 PRECEDING AND 1 FOLLOWING ) AS moving,
         LEAD( price, 1 ) OVER( PARTITION BY carrid ORDER BY fldate ) AS next_price,
         LAG( price ) OVER( PARTITION BY carrid ORDER BY fldate ) AS previous_price,
         FIRST_VALUE( price ) OVER( PARTITION BY carrid ORDER BY fldate ) AS first_price,
         LAST_VALUE( price ) OVER( PARTITION BY carrid ORDER BY fldate
                                   ROWS BETWEEN CURRENT ROW AND UNBOUNDED FOLLOWING ) AS last_price,
         NTILE( 4 ) OVER( ORDER BY price ) AS quartile
    FROM sflight
    INTO TABLE @DATA(windowed).

  SELECT carrid,
         STRING_AGG( connid, ',' ORDER BY connid ) AS connections,
         COUNT( DISTINCT connid ) AS distinct_connections
    FROM spfli
    GROUP BY carrid
    INTO TABLE @DATA(aggregated).

  SELECT carrid, connid, fldate, price
    FROM sflight
    GROUP BY GROUPING SETS ( ( carrid ), ( carrid, connid ), ( ) )
    INTO TABLE @DATA(grouped).

  SELECT FROM sflight
    FIELDS carrid, connid, GROUPING( connid ) AS grp, SUM( price ) AS total
    GROUP BY ROLLUP( carrid, connid )
    INTO TABLE @DATA(rolled).

  SELECT FROM demo_cds_assoc_join1( p_param = @wa-carrier ) AS c
    FIELDS c~id, \_demo_join2[ (1) INNER WHERE d = 'X' ]-e AS e,
           \_demo_join2[ MANY TO ONE WHERE d IS NOT NULL ]\_demo_join3-i AS i
    WHERE c~id IS NOT INITIAL
    INTO TABLE @DATA(paths).

  SELECT FROM HIERARCHY( SOURCE demo_cds_parent_child_src
                         CHILD TO PARENT ASSOCIATION _relat
                         START WHERE id = 'A'
                         SIBLINGS ORDER BY id ASCENDING
                         DEPTH 3
                         MULTIPLE PARENTS ALLOWED
                         ORPHANS ROOT
                         CYCLES BREAKUP )
    FIELDS id, parent, hierarchy_rank, hierarchy_level
    INTO TABLE @DATA(tree).

  SELECT FROM HIERARCHY_DESCENDANTS( SOURCE demo_cds_parent_child
                                     START WHERE id = 'B'
                                     DISTANCE FROM 1 TO 2 )
    FIELDS id, parent_id, hierarchy_distance
    INTO TABLE @DATA(descendants).

  SELECT FROM HIERARCHY_ANCESTORS_AGGREGATE( SOURCE demo_cds_parent_child
                                             START WHERE id = 'C'
                                             MEASURES SUM( num ) AS total
                                             WHERE hierarchy_rank > 1 )
    FIELDS id, total
    INTO TABLE @DATA(ancestors).

  SELECT carrid, connid
    FROM spfli
    WHERE carrid = 'LH'
  UNION DISTINCT
  SELECT carrid, connid
    FROM sflight
    WHERE price > 500
  INTO TABLE @DATA(united).

  SELECT carrid FROM scarr
  INTERSECT
  SELECT carrid FROM spfli
  INTO TABLE @DATA(both_sets).

  SELECT carrid FROM scarr
  EXCEPT
  SELECT carrid FROM spfli
  INTO TABLE @DATA(without_connections).

  SELECT carrid, connid
    FROM @flights AS itab
    WHERE price > 100
    INTO TABLE @DATA(from_itab).

  SELECT *
    FROM sflight
    WHERE carrid = @wa-carrier
    INTO TABLE @DATA(packages)
    PACKAGE SIZE 50.
    LOOP AT packages ASSIGNING FIELD-SYMBOL(<package_line>).
      CLEAR <package_line>-price.
    ENDLOOP.
  ENDSELECT.

  SELECT SINGLE FOR UPDATE *
    FROM sflight
    WHERE carrid = 'LH'
    INTO @DATA(locked_row).

  SELECT carrid
    FROM scarr
    USING CLIENT '100'
    BYPASSING BUFFER
    INTO TABLE @DATA(other_client)
    %_HINTS HDB 'INDEX_SEARCH'.

  SELECT carrid, connid
    FROM spfli
    WHERE (where_clause)
    ORDER BY PRIMARY KEY
    INTO TABLE @DATA(dynamic_rows).

  SELECT SINGLE @abap_true
    FROM scarr
    WHERE carrid = 'UA'
    INTO @DATA(exists_flag).

  SELECT carrid, connid
    FROM spfli
    INTO TABLE @DATA(lines_of_spfli)
    EXTENDED RESULT @DATA(extended).

  SELECT COUNT(*)
    FROM scarr
    INTO @DATA(carrier_count).
