REPORT zbench_exec_sql.

DATA carrid TYPE c LENGTH 3.
DATA carrname TYPE c LENGTH 20.
DATA total TYPE i.

START-OF-SELECTION.
  EXEC SQL.
    SELECT carrname INTO :carrname FROM scarr WHERE carrid = :carrid
  ENDEXEC.

  EXEC SQL PERFORMING write_carrier.
    SELECT carrid, carrname INTO :carrid, :carrname FROM scarr
  ENDEXEC.

  EXEC SQL.
    OPEN carrier_cursor FOR
      SELECT carrid FROM scarr WHERE currcode = 'EUR'
  ENDEXEC.
  DO.
    EXEC SQL.
      FETCH NEXT carrier_cursor INTO :carrid
    ENDEXEC.
    IF sy-subrc <> 0.
      EXIT.
    ENDIF.
  ENDDO.
  EXEC SQL.
    CLOSE carrier_cursor
  ENDEXEC.

  EXEC SQL.
    create table zbench_native ( id integer, name varchar(20) );
    insert into zbench_native values ( 1, 'one' );
  ENDEXEC.

  EXEC SQL.
    SET CONNECTION DEFAULT
  ENDEXEC.

  EXEC SQL.
    EXECUTE PROCEDURE zbench_proc ( IN :carrid, OUT :total )
  ENDEXEC.

  CALL DATABASE PROCEDURE zbench_proxy
    EXPORTING iv_carrid = carrid
    IMPORTING ev_total  = total.
  CALL DATABASE PROCEDURE (proxy_name) CONNECTION (connection) PARAMETER-TABLE parameters.

FORM write_carrier.
  WRITE / carrname.
ENDFORM.
