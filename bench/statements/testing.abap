REPORT zbench_testing.

CLASS lcl_code DEFINITION.
  PUBLIC SECTION.
    METHODS read RETURNING VALUE(result) TYPE i.
ENDCLASS.

CLASS lcl_code IMPLEMENTATION.
  METHOD read.
    TEST-SEAM database.
      SELECT COUNT( * ) FROM scarr INTO @result.
    END-TEST-SEAM.
    ASSERT result >= 0.
    ASSERT ID zbench_group SUBKEY 'READ' FIELDS result CONDITION result < 1000.
    BREAK-POINT.
    BREAK-POINT ID zbench_group.
    BREAK sy-uname.
    LOG-POINT ID zbench_group SUBKEY 'READ' FIELDS result.
  ENDMETHOD.
ENDCLASS.

CLASS ltc_code DEFINITION FINAL FOR TESTING
  DURATION SHORT
  RISK LEVEL HARMLESS.
  PRIVATE SECTION.
    DATA cut TYPE REF TO lcl_code.
    METHODS setup.
    METHODS teardown.
    CLASS-METHODS class_setup.
    CLASS-METHODS class_teardown.
    METHODS reads_injected FOR TESTING RAISING cx_static_check.
ENDCLASS.

CLASS ltc_code IMPLEMENTATION.
  METHOD class_setup.
  ENDMETHOD.

  METHOD class_teardown.
  ENDMETHOD.

  METHOD setup.
    CREATE OBJECT cut.
  ENDMETHOD.

  METHOD teardown.
    FREE cut.
  ENDMETHOD.

  METHOD reads_injected.
    TEST-INJECTION database.
      result = 42.
    END-TEST-INJECTION.
    cl_abap_unit_assert=>assert_equals( act = cut->read( ) exp = 42 ).
  ENDMETHOD.
ENDCLASS.

CLASS ltc_dependent DEFINITION FOR TESTING RISK LEVEL DANGEROUS DURATION LONG
  INHERITING FROM cl_aunit_assert.
  PRIVATE SECTION.
    METHODS run FOR TESTING.
ENDCLASS.

CLASS ltc_dependent IMPLEMENTATION.
  METHOD run.
    DATA time TYPE i.
    GET RUN TIME FIELD time.
    SET RUN TIME ANALYZER ON.
    SET RUN TIME ANALYZER OFF.
    SET RUN TIME CLOCK RESOLUTION HIGH.
    SET RUN TIME CLOCK RESOLUTION LOW.
    SET EXTENDED CHECK OFF.
    SET EXTENDED CHECK ON.
  ENDMETHOD.
ENDCLASS.
