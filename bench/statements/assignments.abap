REPORT zbench_assignments.

TYPES: BEGIN OF ty_row,
         key   TYPE i,
         text  TYPE string,
         value TYPE p LENGTH 10 DECIMALS 2,
       END OF ty_row,
       ty_rows TYPE SORTED TABLE OF ty_row WITH UNIQUE KEY key.

DATA source TYPE ty_row.
DATA target TYPE ty_row.
DATA rows TYPE ty_rows.
DATA number TYPE i.
DATA quotient TYPE decfloat34.
DATA text TYPE string.
DATA descr TYPE REF TO cl_abap_typedescr.
DATA elem TYPE REF TO cl_abap_elemdescr.
DATA dref TYPE REF TO data.
FIELD-SYMBOLS <field> TYPE any.
FIELD-SYMBOLS <row> TYPE ty_row.

START-OF-SELECTION.
  number = 1.
  number += 2.
  number -= 1.
  number *= 3.
  number /= 2.
  text &&= `x`.
  quotient = number DIV 2 + number MOD 2 - number ** 2.
  COMPUTE number = number + 1.
  COMPUTE EXACT number = quotient.
  ADD 1 TO number.
  SUBTRACT 1 FROM number.
  MULTIPLY number BY 2.
  DIVIDE number BY 2.
  MOVE source TO target.
  MOVE descr ?TO elem.
  MOVE EXACT source-value TO target-value.
  elem ?= descr.
  target = source.
  MOVE-CORRESPONDING source TO target.
  MOVE-CORRESPONDING source TO target EXPANDING NESTED TABLES KEEPING TARGET LINES.
  ADD-CORRESPONDING source TO target.
  SUBTRACT-CORRESPONDING source FROM target.
  MULTIPLY-CORRESPONDING target BY source.
  DIVIDE-CORRESPONDING target BY source.
  CLEAR target.
  CLEAR target WITH space.
  CLEAR target WITH NULL.
  CLEAR: source, number.
  FREE rows.
  PACK text TO number.
  UNPACK number TO text.

  ASSIGN source TO <field>.
  ASSIGN source-text TO <field> CASTING TYPE c.
  ASSIGN COMPONENT 'TEXT' OF STRUCTURE source TO <field>.
  ASSIGN COMPONENT 2 OF STRUCTURE source TO <field> ELSE UNASSIGN.
  ASSIGN (text) TO <field>.
  ASSIGN ('SOURCE-KEY') TO <field>.
  ASSIGN lcl_any=>(text) TO <field>.
  ASSIGN dref->* TO <field>.
  ASSIGN rows[ key = 1 ] TO <row>.
  ASSIGN source INCREMENT 1 TO <field> RANGE target.
  ASSIGN LOCAL COPY OF source TO <field>.
  ASSIGN TABLE FIELD (text) TO <field>.
  UNASSIGN <field>.
  GET REFERENCE OF source INTO dref.

  target = VALUE #( key = 1 text = `a` value = '1.5' ).
  rows = VALUE #( ( key = 1 text = `a` ) ( key = 2 text = `b` ) ).
  rows = VALUE #( BASE rows ( key = 3 ) ).
  rows = VALUE #( FOR i = 4 UNTIL i > 6 ( key = i ) ).
  rows = VALUE #( FOR j = 10 THEN j + 10 WHILE j < 50 ( key = j ) ).
  rows = VALUE #( FOR row IN rows WHERE ( key > 1 ) INDEX INTO idx ( key = row-key + idx ) ).
  rows = VALUE #( FOR GROUPS grp OF row IN rows GROUP BY row-text ( key = lines( rows ) ) ).
  rows = VALUE #( LET base = 100 IN ( key = base ) ( key = base + 1 ) ).
  DATA(found) = VALUE #( rows[ key = 9 ] DEFAULT VALUE #( key = 0 ) ).
  DATA(optional) = VALUE #( rows[ key = 9 ] OPTIONAL ).
  dref = NEW ty_row( key = 1 ).
  DATA(object) = NEW cl_abap_structdescr( ).
  text = CONV string( number ).
  number = EXACT #( quotient ).
  dref = REF #( source ).
  descr = CAST cl_abap_typedescr( elem ).
  DATA(component) = CAST cl_abap_structdescr( descr )->components[ 1 ]-name.
  target = CORRESPONDING #( source MAPPING text = value EXCEPT key ).
  target = CORRESPONDING #( BASE ( target ) source ).
  rows = CORRESPONDING #( rows DISCARDING DUPLICATES ).
  rows = CORRESPONDING #( rows FROM rows USING KEY primary_key key = key ).
  rows = CORRESPONDING #( DEEP rows ).
  rows = CORRESPONDING #( APPENDING BASE ( rows ) rows ).
  text = COND #( WHEN number > 0 THEN `pos` WHEN number < 0 THEN `neg` ELSE `zero` ).
  text = SWITCH #( number WHEN 1 THEN `one` WHEN 2 THEN `two` ELSE `many` ).
  number = REDUCE i( INIT sum TYPE i FOR row IN rows NEXT sum = sum + row-key ).
  text = REDUCE string( INIT s = `` sep = `` FOR row IN rows NEXT s = s && sep && row-text sep = `,` ).
  DATA(filtered) = FILTER #( rows WHERE key > 1 ).
  DATA(excepted) = FILTER #( rows EXCEPT WHERE key = 2 ).
  DATA(matched) = FILTER #( rows IN rows WHERE key = key ).
  number = lines( rows ).
  number = rows[ 1 ]-key.
  number = rows[ KEY primary_key key = 1 ]-key.
  number = rows[ KEY primary_key INDEX 1 ]-key.
  number = rows[ TABLE KEY primary_key COMPONENTS key = 1 ]-key.
  IF line_exists( rows[ key = 1 ] ).
    number = line_index( rows[ key = 1 ] ).
  ENDIF.
  number = xsdbool( number > 0 ).
  text = condense( val = text del = ` ` ).
  text = to_upper( text ) && to_lower( text ).
  number = BIT-NOT number.
  text = |{ number WIDTH = 10 ALIGN = RIGHT PAD = '0' }|.
  text = |{ sy-datum DATE = ISO } { sy-uzeit TIME = USER } { quotient DECIMALS = 2 SIGN = LEFT }|.
  text = |{ text CASE = UPPER } { number ALPHA = OUT } { quotient STYLE = SCIENTIFIC EXPONENT = 2 }|.
  text = |{ utclong_current( ) TIMESTAMP = SPACE TIMEZONE = 'UTC' } { number NUMBER = RAW }|.
  text = |{ quotient STYLE = SIGN_AS_POSTFIX } { text XSD = YES } { number CURRENCY = 'EUR' }|.
  text = |{ number COUNTRY = 'DE ' } { text WIDTH = 5 ALIGN = CENTER }|.
