REPORT zbench_strings.

DATA text TYPE string VALUE `Hello ABAP World`.
DATA part1 TYPE string.
DATA part2 TYPE string.
DATA parts TYPE string_table.
DATA offset TYPE i.
DATA length TYPE i.
DATA count TYPE i.
DATA results TYPE match_result_tab.
DATA hex TYPE xstring.
DATA bit TYPE i.
DATA code TYPE x LENGTH 100.
DATA char TYPE c LENGTH 20.

START-OF-SELECTION.
  CONCATENATE part1 part2 INTO text SEPARATED BY space.
  CONCATENATE part1 part2 INTO text RESPECTING BLANKS.
  CONCATENATE LINES OF parts INTO text SEPARATED BY `,`.
  CONCATENATE hex hex INTO hex IN BYTE MODE.
  CONDENSE text.
  CONDENSE text NO-GAPS.
  CONVERT TEXT text INTO SORTABLE CODE code.
  FIND 'ABAP' IN text.
  FIND FIRST OCCURRENCE OF 'a' IN text MATCH OFFSET offset MATCH LENGTH length IGNORING CASE.
  FIND ALL OCCURRENCES OF REGEX '[aeiou]' IN text MATCH COUNT count RESULTS results.
  FIND ALL OCCURRENCES OF PCRE `\w+` IN text RESPECTING CASE RESULTS DATA(pcre_results).
  FIND SUBSTRING 'World' IN SECTION OFFSET 2 LENGTH 10 OF text.
  FIND 'x' IN TABLE parts IN CHARACTER MODE RESULTS DATA(table_results).
  OVERLAY char WITH 'abc' USING 'x'.
  REPLACE 'World' IN text WITH 'There'.
  REPLACE ALL OCCURRENCES OF REGEX `\s+` IN text WITH ` ` REPLACEMENT COUNT count.
  REPLACE FIRST OCCURRENCE OF PCRE `^H` IN text WITH `h` REPLACEMENT OFFSET offset.
  REPLACE SECTION OFFSET 0 LENGTH 1 OF text WITH `J`.
  REPLACE ALL OCCURRENCES OF `a` IN TABLE parts WITH `b` IGNORING CASE.
  SHIFT text.
  SHIFT text BY 2 PLACES LEFT.
  SHIFT text RIGHT DELETING TRAILING space.
  SHIFT text LEFT DELETING LEADING '0'.
  SHIFT text UP TO 'A' CIRCULAR.
  SPLIT text AT space INTO part1 part2.
  SPLIT text AT `,` INTO TABLE parts.
  SPLIT hex AT hex INTO TABLE DATA(byte_parts) IN BYTE MODE.
  TRANSLATE text TO UPPER CASE.
  TRANSLATE text TO LOWER CASE.
  TRANSLATE text USING 'aAbB'.
  TRANSLATE text FROM CODE PAGE '1100' TO CODE PAGE '4110'.
  TRANSLATE text FROM NUMBER FORMAT '0000' TO NUMBER FORMAT '0101'.
  GET BIT 3 OF hex INTO bit.
  SET BIT 3 OF hex TO 1.
  SET BIT 4 OF hex.
  WRITE sy-datum TO char DD/MM/YYYY.
  WRITE offset TO char LEFT-JUSTIFIED NO-GROUPING.
  WRITE text TO char+2(5).
  SEARCH text FOR 'ABAP' ABBREVIATED STARTING AT 2 ENDING AT 10 AND MARK.
  CONDENSE text.
  text = substring( val = text off = 1 len = 3 ) && replace( val = text sub = `a` with = `b` occ = 0 ).
  count = count( val = text sub = `a` ) + find( val = text pcre = `b` ) + strlen( text ).
  text = shift_left( val = text places = 1 ) && repeat( val = `-` occ = 10 ).
  text = segment( val = text index = 2 sep = ` ` ) && escape( val = text format = cl_abap_format=>e_url ).
  text = match( val = text pcre = `\d+` occ = 1 ).
  IF contains( val = text sub = `x` ) OR matches( val = text regex = `\w+` ).
    CLEAR text.
  ENDIF.
  char = text+1(3).
  char+0(1) = 'Z'.
