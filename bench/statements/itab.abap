REPORT zbench_itab.

TYPES: BEGIN OF ty_row,
         key   TYPE i,
         group TYPE c LENGTH 1,
         text  TYPE string,
         value TYPE i,
       END OF ty_row.

DATA rows TYPE STANDARD TABLE OF ty_row WITH NON-UNIQUE KEY key
          WITH NON-UNIQUE SORTED KEY by_group COMPONENTS group.
DATA sorted TYPE SORTED TABLE OF ty_row WITH UNIQUE KEY key.
DATA hashed TYPE HASHED TABLE OF ty_row WITH UNIQUE KEY key.
DATA row TYPE ty_row.
DATA ref TYPE REF TO ty_row.
DATA index TYPE i.
TYPES ty_node TYPE STANDARD TABLE OF ty_row WITH NON-UNIQUE KEY key.
TYPES: BEGIN OF MESH ty_mesh,
         people TYPE ty_node ASSOCIATION _same_age TO people ON group = group,
       END OF MESH ty_mesh.
FIELD-SYMBOLS <row> TYPE ty_row.

START-OF-SELECTION.
  APPEND row TO rows.
  APPEND INITIAL LINE TO rows ASSIGNING <row>.
  APPEND VALUE #( key = 2 ) TO rows REFERENCE INTO ref.
  APPEND LINES OF sorted FROM 2 TO 5 TO rows.
  APPEND row TO sorted SORTED BY value.
  INSERT row INTO TABLE hashed.
  INSERT row INTO rows INDEX 1.
  INSERT INITIAL LINE INTO rows INDEX 2 ASSIGNING <row>.
  INSERT LINES OF rows USING KEY by_group INTO TABLE sorted.
  INSERT VALUE #( key = 9 ) INTO TABLE sorted REFERENCE INTO ref.
  COLLECT row INTO hashed.
  READ TABLE rows INTO row INDEX 1.
  READ TABLE rows INTO row WITH KEY key = 2 BINARY SEARCH.
  READ TABLE rows ASSIGNING <row> WITH TABLE KEY key = 3.
  READ TABLE rows REFERENCE INTO ref WITH KEY by_group COMPONENTS group = 'A'.
  READ TABLE rows TRANSPORTING NO FIELDS WITH KEY text = `x`.
  READ TABLE rows INTO row COMPARING value TRANSPORTING text value WITH KEY key = 4.
  READ TABLE hashed FROM row INTO row.
  LOOP AT rows INTO row.
    AT FIRST.
      WRITE / 'first'.
    ENDAT.
    AT NEW group.
      WRITE / row-group.
    ENDAT.
    AT END OF group.
      SUM.
      WRITE / row-value.
    ENDAT.
    AT LAST.
      SUM.
    ENDAT.
  ENDLOOP.
  LOOP AT rows ASSIGNING <row> WHERE value > 10 AND text IS NOT INITIAL.
    <row>-value = 0.
  ENDLOOP.
  LOOP AT rows REFERENCE INTO ref USING KEY by_group FROM 2 TO 10 STEP 2.
    ref->value = 1.
  ENDLOOP.
  LOOP AT rows TRANSPORTING NO FIELDS WHERE key = 1.
    index = sy-tabix.
  ENDLOOP.
  LOOP AT rows INTO row GROUP BY row-group ASCENDING ASSIGNING FIELD-SYMBOL(<group>).
    LOOP AT GROUP <group> ASSIGNING FIELD-SYMBOL(<member>).
      <member>-value = <member>-value + 1.
    ENDLOOP.
  ENDLOOP.
  LOOP AT rows INTO row GROUP BY ( group = row-group size = GROUP SIZE index = GROUP INDEX )
                        DESCENDING WITHOUT MEMBERS REFERENCE INTO DATA(group_ref).
    index = group_ref->size.
  ENDLOOP.
  LOOP AT rows INTO row STEP -1.
  ENDLOOP.
  MODIFY rows FROM row INDEX 1.
  MODIFY rows FROM row TRANSPORTING value WHERE key = 1.
  MODIFY TABLE hashed FROM row.
  MODIFY TABLE rows FROM row USING KEY primary_key TRANSPORTING text.
  DELETE rows INDEX 1.
  DELETE rows WHERE value = 0.
  DELETE rows FROM 2 TO 4.
  DELETE TABLE hashed FROM row.
  DELETE TABLE hashed WITH TABLE KEY key = 1.
  DELETE ADJACENT DUPLICATES FROM rows COMPARING group text.
  DELETE ADJACENT DUPLICATES FROM rows COMPARING ALL FIELDS.
  SORT rows.
  SORT rows BY group ASCENDING value DESCENDING AS TEXT.
  SORT rows STABLE BY (`TEXT`).
  SORT rows BY VALUE #( ( name = 'KEY' descending = abap_true ) ).
  FIND FIRST OCCURRENCE OF `a` IN TABLE rows RESULTS DATA(find_result).
  REFRESH rows.
  CLEAR rows[].
  FREE sorted.
  DESCRIBE TABLE rows LINES index OCCURS DATA(occurs) KIND DATA(kind).
  PROVIDE FIELDS * FROM rows INTO row VALID flag BOUNDS key AND value
          FIELDS text FROM sorted INTO row VALID flag2 BOUNDS key AND value
          BETWEEN 1 AND 100.
    WRITE / row-key.
  ENDPROVIDE.
  PROVIDE key value FROM rows BETWEEN 1 AND 10.
  ENDPROVIDE.
  DATA(people) = VALUE ty_mesh( ).
  SET ASSOCIATION people-people\_same_age[ people-people[ 1 ] ] = LINE 1.
  SET ASSOCIATION people-people\_same_age[ people-people[ 1 ] ] INITIAL.
