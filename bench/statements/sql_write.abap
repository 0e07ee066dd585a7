REPORT zbench_sql_write.

DATA carrier TYPE scarr.
DATA carriers TYPE STANDARD TABLE OF scarr WITH EMPTY KEY.

START-OF-SELECTION.
  carrier = VALUE #( carrid = 'ZZ' carrname = 'Bench Air' currcode = 'EUR' ).

  INSERT scarr FROM @carrier.
  INSERT INTO scarr VALUES @carrier.
  INSERT scarr FROM TABLE @carriers ACCEPTING DUPLICATE KEYS.
  INSERT zbench_copy FROM ( SELECT carrid, carrname, currcode
                              FROM scarr
                              WHERE currcode = 'EUR' ).
  INSERT scarr CLIENT SPECIFIED FROM @carrier.
  INSERT scarr USING CLIENT '200' FROM @( VALUE #( carrid = 'YY' carrname = 'Other' ) ).

  UPDATE scarr FROM @carrier.
  UPDATE scarr FROM TABLE @carriers.
  UPDATE scarr SET carrname = 'Renamed', url = @space WHERE carrid = 'ZZ'.
  UPDATE sflight SET seatsocc = seatsocc + 1,
                     price = CAST( price AS DEC( 15,2 ) ) * 2,
                     planetype = CONCAT( 'A', planetype )
                 WHERE carrid = 'ZZ'
                   AND connid IN ( SELECT connid FROM spfli WHERE cityfrom = 'BERLIN' ).
  UPDATE scarr FROM @carrier INDICATORS SET STRUCTURE col_ind.

  MODIFY scarr FROM @carrier.
  MODIFY scarr FROM TABLE @carriers.
  MODIFY zbench_copy FROM ( SELECT carrid, carrname, currcode FROM scarr ).

  DELETE scarr FROM @carrier.
  DELETE scarr FROM TABLE @carriers.
  DELETE FROM sflight WHERE carrid = 'ZZ' AND fldate < @sy-datum.
  DELETE FROM sflight
    WHERE carrid IN ( SELECT carrid FROM scarr WHERE currcode IS NULL )
    ORDER BY fldate
    UP TO 10 ROWS.
  DELETE FROM zbench_copy.

  COMMIT WORK AND WAIT.
  ROLLBACK WORK.
  COMMIT CONNECTION default.
  ROLLBACK CONNECTION (connection_name).
