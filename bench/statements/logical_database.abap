PROGRAM sapdbzbench DEFINING DATABASE zbench.

NODES: spfli, sflight.

SELECT-OPTIONS s_carr FOR spfli-carrid.

FORM put_spfli.
  SELECT * FROM spfli WHERE carrid IN @s_carr INTO @spfli.
    PUT spfli.
  ENDSELECT.
ENDFORM.

FORM put_sflight.
  SELECT * FROM sflight WHERE carrid = @spfli-carrid INTO @sflight.
    PUT <sflight>.
  ENDSELECT.
ENDFORM.
