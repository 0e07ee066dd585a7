REPORT zbench_classes.

CLASS lcl_later DEFINITION DEFERRED.
CLASS cl_abap_typedescr DEFINITION LOAD.
INTERFACE lif_later DEFERRED.

INTERFACE lif_shape.
  CONSTANTS sides TYPE i VALUE 0.
  DATA name TYPE string.
  CLASS-DATA count TYPE i.
  TYPES ty_area TYPE p LENGTH 10 DECIMALS 2.
  EVENTS drawn EXPORTING VALUE(area) TYPE ty_area.
  CLASS-EVENTS created.
  METHODS area RETURNING VALUE(result) TYPE ty_area.
  METHODS draw DEFAULT IGNORE.
  METHODS scale DEFAULT FAIL IMPORTING factor TYPE i.
  CLASS-METHODS describe RETURNING VALUE(text) TYPE string.
  INTERFACES lif_later.
ENDINTERFACE.

INTERFACE lif_later.
  METHODS later.
ENDINTERFACE.

CLASS lcx_error DEFINITION INHERITING FROM cx_static_check.
  PUBLIC SECTION.
    INTERFACES if_t100_message.
    INTERFACES if_t100_dyn_msg.
    METHODS constructor
      IMPORTING textid   LIKE if_t100_message=>t100key OPTIONAL
                previous LIKE previous OPTIONAL.
ENDCLASS.

CLASS lcl_base DEFINITION ABSTRACT CREATE PROTECTED.
  PUBLIC SECTION.
    INTERFACES lif_shape
      ABSTRACT METHODS area
      FINAL METHODS draw
      DATA VALUES name = 'base'.
    ALIASES area FOR lif_shape~area.
    ALIASES drawn FOR lif_shape~drawn.
    DATA id TYPE i READ-ONLY.
    CLASS-DATA instances TYPE i.
    CONSTANTS kind TYPE string VALUE `base`.
    EVENTS changed EXPORTING VALUE(new_id) TYPE i OPTIONAL.
    CLASS-EVENTS reset.
    METHODS constructor IMPORTING id TYPE i.
    METHODS render ABSTRACT.
    METHODS handle_changed FOR EVENT changed OF lcl_base IMPORTING new_id sender.
    METHODS compute
      IMPORTING VALUE(input)     TYPE i
                REFERENCE(other) TYPE i OPTIONAL
                flag             TYPE abap_bool DEFAULT abap_false
      EXPORTING output           TYPE i
      CHANGING  state            TYPE i
      RAISING   lcx_error
                RESUMABLE(cx_sy_arithmetic_error).
    METHODS classic
      IMPORTING value TYPE i
      EXCEPTIONS failed.
    CLASS-METHODS class_constructor.
    CLASS-METHODS create
      IMPORTING id            TYPE i
      RETURNING VALUE(result) TYPE REF TO lcl_base.
  PROTECTED SECTION.
    DATA protected_value TYPE i.
    METHODS hook.
  PRIVATE SECTION.
    DATA private_value TYPE i.
    METHODS helper FINAL.
ENDCLASS.

CLASS lcl_square DEFINITION INHERITING FROM lcl_base FINAL CREATE PUBLIC
  FRIENDS lcl_later.
  PUBLIC SECTION.
    METHODS render REDEFINITION.
    METHODS lif_shape~area REDEFINITION.
    METHODS constructor IMPORTING id TYPE i side TYPE i.
  PRIVATE SECTION.
    DATA side TYPE i.
ENDCLASS.

CLASS lcl_later DEFINITION.
  PUBLIC SECTION.
    METHODS run.
ENDCLASS.

CLASS lcl_base DEFINITION LOCAL FRIENDS lcl_later.

CLASS lcl_shared DEFINITION SHARED MEMORY ENABLED.
  PUBLIC SECTION.
    DATA value TYPE i.
ENDCLASS.

CLASS lcl_base IMPLEMENTATION.
  METHOD constructor.
    me->id = id.
    instances = instances + 1.
  ENDMETHOD.

  METHOD class_constructor.
    instances = 0.
  ENDMETHOD.

  METHOD handle_changed.
    id = new_id.
  ENDMETHOD.

  METHOD compute.
    output = input * 2 + state.
    IF other IS SUPPLIED.
      output = output + other.
    ENDIF.
  ENDMETHOD.

  METHOD classic.
    IF value < 0.
      RAISE failed.
    ENDIF.
  ENDMETHOD.

  METHOD create.
    result = NEW lcl_square( id = id side = 2 ).
  ENDMETHOD.

  METHOD lif_shape~draw.
    RAISE EVENT lif_shape~drawn EXPORTING area = area( ).
  ENDMETHOD.

  METHOD hook.
  ENDMETHOD.

  METHOD helper.
  ENDMETHOD.
ENDCLASS.

CLASS lcl_square IMPLEMENTATION.
  METHOD constructor.
    super->constructor( id ).
    me->side = side.
  ENDMETHOD.

  METHOD render.
    RAISE EVENT changed EXPORTING new_id = id.
  ENDMETHOD.

  METHOD lif_shape~area.
    result = side * side.
  ENDMETHOD.
ENDCLASS.

CLASS lcl_later IMPLEMENTATION.
  METHOD run.
    DATA square TYPE REF TO lcl_square.
    DATA base TYPE REF TO lcl_base.
    DATA dref TYPE REF TO data.
    DATA shape TYPE REF TO lif_shape.
    DATA class_name TYPE string VALUE `LCL_SQUARE`.

    CREATE OBJECT square EXPORTING id = 1 side = 3.
    CREATE OBJECT base TYPE lcl_square EXPORTING id = 2 side = 4.
    CREATE OBJECT base TYPE (class_name) EXPORTING id = 3 side = 5.
    CREATE OBJECT shape TYPE lcl_square EXPORTING id = 4 side = 1 EXCEPTIONS OTHERS = 4.
    CREATE DATA dref TYPE i.
    CREATE DATA dref TYPE STANDARD TABLE OF string WITH EMPTY KEY.
    CREATE DATA dref TYPE (class_name).
    CREATE DATA dref LIKE LINE OF square->lif_shape~name.
    CREATE DATA dref TYPE HANDLE cl_abap_elemdescr=>get_i( ).
    CREATE DATA dref TYPE c LENGTH 10.
    CREATE DATA dref TYPE p LENGTH 8 DECIMALS 3.
    CREATE DATA dref AREA HANDLE handle TYPE lcl_shared.
    CREATE OBJECT base AREA HANDLE handle TYPE lcl_shared.

    SET HANDLER base->handle_changed FOR base.
    SET HANDLER base->handle_changed FOR ALL INSTANCES ACTIVATION abap_false.

    CALL METHOD square->render.
    CALL METHOD base->compute
      EXPORTING
        input  = 1
      IMPORTING
        output = DATA(output)
      CHANGING
        state  = square->lif_shape~count
      EXCEPTIONS
        OTHERS = 1.
    CALL METHOD (class_name)=>create RECEIVING result = base.
    CALL METHOD base->(`RENDER`) PARAMETER-TABLE parameters EXCEPTION-TABLE exceptions.
    base->compute( EXPORTING input = 2 IMPORTING output = output CHANGING state = output ).
    DATA(area) = square->area( ).
    cl_demo_output=>display( area ).
    square->lif_shape~draw( ).
    lcl_base=>create( 5 )->render( ).
  ENDMETHOD.
ENDCLASS.
