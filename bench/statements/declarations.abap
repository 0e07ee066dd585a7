REPORT zbench_declarations.

TYPES ty_amount TYPE p LENGTH 15 DECIMALS 2.
TYPES ty_text TYPE c LENGTH 40.
TYPES ty_name TYPE string.
TYPES ty_ref TYPE REF TO data.
TYPES ty_object TYPE REF TO object.
TYPES ty_like LIKE sy-datum.
TYPES ty_line_of TYPE LINE OF string_table.
TYPES ty_range TYPE RANGE OF i.
TYPES ty_enum_base TYPE i.
TYPES: BEGIN OF ENUM ty_color STRUCTURE color BASE TYPE ty_enum_base,
         red VALUE IS INITIAL,
         green VALUE 1,
         blue VALUE 2,
       END OF ENUM ty_color STRUCTURE color.
TYPES: BEGIN OF ty_address,
         street TYPE c LENGTH 30,
         city   TYPE c LENGTH 30,
       END OF ty_address.
TYPES: BEGIN OF ty_person,
         name TYPE string,
         age  TYPE i.
         INCLUDE TYPE ty_address AS address RENAMING WITH SUFFIX _addr.
TYPES:   BEGIN OF phone,
           kind   TYPE c LENGTH 1,
           number TYPE string,
         END OF phone,
       END OF ty_person.
TYPES ty_people TYPE STANDARD TABLE OF ty_person WITH DEFAULT KEY.
TYPES ty_sorted TYPE SORTED TABLE OF ty_person WITH UNIQUE KEY name
                     WITH NON-UNIQUE SORTED KEY by_age COMPONENTS age.
TYPES ty_hashed TYPE HASHED TABLE OF ty_person WITH UNIQUE KEY primary_key COMPONENTS name
                     WITH NON-UNIQUE SORTED KEY by_city ALIAS city_key COMPONENTS city.
TYPES ty_empty TYPE STANDARD TABLE OF i WITH EMPTY KEY.
TYPES ty_generic TYPE STANDARD TABLE OF string.
TYPES ty_index_table TYPE INDEX TABLE.
TYPES ty_any_table TYPE ANY TABLE.
TYPES ty_initial_size TYPE STANDARD TABLE OF i WITH DEFAULT KEY INITIAL SIZE 10.
TYPES ty_mesh_node TYPE STANDARD TABLE OF ty_person WITH NON-UNIQUE KEY name.
TYPES: BEGIN OF MESH ty_mesh,
         people TYPE ty_mesh_node ASSOCIATION _same_age TO people ON age = age,
         others TYPE ty_mesh_node,
       END OF MESH ty_mesh.
TYPES ty_boxed TYPE ty_address.
TYPES ty_dec16 TYPE decfloat16.
TYPES ty_utclong TYPE utclong.
TYPES ty_struct_for TYPE STRUCTURE FOR CREATE zi_bench_travel.

DATA counter TYPE i VALUE 0.
DATA text TYPE ty_text VALUE 'Hello' ##NO_TEXT.
DATA amount TYPE ty_amount READ-ONLY.
DATA people TYPE ty_people.
DATA person LIKE LINE OF people.
DATA reference TYPE REF TO ty_person.
DATA color TYPE ty_color.
DATA flag TYPE abap_bool VALUE abap_true.
DATA boxed TYPE ty_address BOXED.
DATA hex TYPE x LENGTH 4 VALUE 'FF00FF00'.
DATA date TYPE d.
DATA time TYPE t.
DATA float TYPE f.
DATA numeric TYPE n LENGTH 8.
DATA: first_value  TYPE i,
      second_value TYPE i VALUE 5,
      third_value  LIKE first_value.
DATA: BEGIN OF address,
        street TYPE c LENGTH 30,
        city   TYPE c LENGTH 30,
      END OF address.
DATA: BEGIN OF COMMON PART shared_area,
        shared_counter TYPE i,
      END OF COMMON PART shared_area.
DATA dbtab_row TYPE scarr.
DATA occurs_table TYPE i OCCURS 0 WITH HEADER LINE.
DATA range_values TYPE RANGE OF i.
DATA typed_ref TYPE REF TO cl_abap_typedescr.
DATA generic_ref TYPE REF TO data.

CONSTANTS pi TYPE f VALUE '3.14159'.
CONSTANTS: BEGIN OF status,
             open   TYPE c LENGTH 1 VALUE 'O',
             closed TYPE c LENGTH 1 VALUE 'C',
           END OF status.
CONSTANTS empty_text TYPE string VALUE IS INITIAL.

FIELD-SYMBOLS <any> TYPE any.
FIELD-SYMBOLS <line> TYPE ty_person.
FIELD-SYMBOLS <table> TYPE STANDARD TABLE.
FIELD-SYMBOLS <simple> TYPE simple.
FIELD-SYMBOLS <data> TYPE data.
FIELD-SYMBOLS <structure> STRUCTURE address DEFAULT address.

TABLES scarr.
TABLES *sflight.
NODES spfli.

RANGES old_range FOR counter.

INITIALIZATION.
  counter = 1.

START-OF-SELECTION.
  PERFORM count_up.

FORM count_up.
  STATICS calls TYPE i.
  STATICS: BEGIN OF memory,
             last TYPE i,
           END OF memory.
  DATA(local) = calls + 1.
  FINAL(fixed) = local * 2.
  calls = fixed.
  memory-last = calls.
ENDFORM.
