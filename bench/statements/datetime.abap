REPORT zbench_datetime.

DATA time_stamp TYPE timestamp.
DATA long_stamp TYPE timestampl.
DATA utc TYPE utclong.
DATA date TYPE d.
DATA time TYPE t.
DATA dst TYPE abap_bool.
DATA tz TYPE timezone VALUE 'CET'.
DATA fractions TYPE decfloat34.
DATA inverted TYPE d.

START-OF-SELECTION.
  GET TIME.
  GET TIME FIELD time.
  GET TIME STAMP FIELD time_stamp.
  GET TIME STAMP FIELD long_stamp.
  CONVERT TIME STAMP time_stamp TIME ZONE tz INTO DATE date TIME time DAYLIGHT SAVING TIME dst.
  CONVERT DATE date TIME time DAYLIGHT SAVING TIME dst INTO TIME STAMP time_stamp TIME ZONE tz.
  CONVERT UTCLONG utc TIME ZONE tz INTO DATE date TIME time FRACTIONAL SECONDS fractions
          DAYLIGHT SAVING TIME dst.
  CONVERT DATE date TIME time FRACTIONAL SECONDS fractions DAYLIGHT SAVING TIME dst
          INTO UTCLONG utc TIME ZONE tz.
  CONVERT DATE date INTO INVERTED-DATE inverted.
  CONVERT INVERTED-DATE inverted INTO DATE date.
  utc = utclong_current( ).
  utc = utclong_add( val = utc days = 1 hours = 2 ).
  DATA(seconds) = utclong_diff( high = utc low = utclong_current( ) ).
  DATA(valid) = xsdbool( cl_abap_tstmp=>normalize( time_stamp ) IS NOT INITIAL ).
