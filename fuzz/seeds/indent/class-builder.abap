class ZCX_A definition
  public
  inheriting from CX_STATIC_CHECK
  create public .

public section.

  interfaces IF_T100_MESSAGE .
  constants NAME type STRING value 'A' ##NO_TEXT.
  methods CONSTRUCTOR
    importing
      !PREVIOUS like PREVIOUS optional .
  PROTECTED SECTION.
    data X type I.
ENDCLASS.

CLASS ZCX_A IMPLEMENTATION.
  method CONSTRUCTOR.
CALL METHOD SUPER->CONSTRUCTOR
EXPORTING
PREVIOUS = PREVIOUS
.
if textid is initial.
  IF_T100_MESSAGE~T100KEY = TEXTID.
endif.
  endmethod.
  METHOD other.
  x = 1.
  ENDMETHOD.
ENDCLASS.
