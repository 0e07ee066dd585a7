REPORT zbench_sql_with.

DATA cursor TYPE cursor.
DATA rows TYPE STANDARD TABLE OF sflight WITH EMPTY KEY.

START-OF-SELECTION.
  WITH
    +connections AS ( SELECT carrid, connid
                        FROM spfli
                        WHERE countryfr = 'DE' ),
    +prices( carrier, total ) AS ( SELECT carrid, SUM( price )
                                     FROM sflight
                                     GROUP BY carrid )
    SELECT c~carrid, c~connid, p~total
      FROM +connections AS c
        INNER JOIN +prices AS p ON p~carrier = c~carrid
      INTO TABLE @DATA(result).

  WITH
    +carriers AS ( SELECT carrid FROM scarr )
    SELECT *
      FROM +carriers
      INTO @DATA(one_carrier).
    cl_demo_output=>write( one_carrier ).
  ENDWITH.

  WITH
    +hierarchy_source AS ( SELECT FROM demo_parent_child
                             FIELDS id, parent_id )
      WITH ASSOCIATIONS ( JOIN TO MANY +hierarchy_source AS _children
                            ON +hierarchy_source~parent_id = _children~id )
    SELECT FROM HIERARCHY( SOURCE +hierarchy_source
                           CHILD TO PARENT ASSOCIATION _children
                           START WHERE parent_id IS INITIAL )
      FIELDS id, hierarchy_level
      INTO TABLE @DATA(levels).

  OPEN CURSOR WITH HOLD @cursor FOR
    SELECT *
      FROM sflight
      WHERE carrid = 'LH'.
  DO.
    FETCH NEXT CURSOR @cursor
      INTO TABLE @rows
      PACKAGE SIZE 100.
    IF sy-subrc <> 0.
      EXIT.
    ENDIF.
  ENDDO.
  CLOSE CURSOR @cursor.

  OPEN CURSOR @DATA(second_cursor) FOR
    SELECT carrid, connid FROM spfli.
  FETCH NEXT CURSOR @second_cursor APPENDING CORRESPONDING FIELDS OF TABLE @rows.
  CLOSE CURSOR @second_cursor.
