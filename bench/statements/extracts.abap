REPORT zbench_extracts.

DATA: carrid TYPE spfli-carrid,
      connid TYPE spfli-connid,
      cityfrom TYPE spfli-cityfrom.

FIELD-GROUPS: header, flight_info.

START-OF-SELECTION.
  INSERT carrid connid INTO header.
  INSERT cityfrom INTO flight_info.
  SELECT carrid, connid, cityfrom
    FROM spfli
    INTO (@carrid, @connid, @cityfrom).
    EXTRACT flight_info.
  ENDSELECT.

END-OF-SELECTION.
  SORT ASCENDING BY carrid connid.
  LOOP.
    AT FIRST.
      WRITE / 'start'.
    ENDAT.
    AT NEW carrid.
      WRITE / carrid.
    ENDAT.
    AT flight_info WITH header.
      WRITE / cityfrom.
    ENDAT.
    AT END OF carrid.
      WRITE / cnt(connid).
    ENDAT.
  ENDLOOP.
