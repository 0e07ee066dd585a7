CLASS zcl_bench_root DEFINITION PUBLIC FINAL CREATE PUBLIC SHARED MEMORY ENABLED.
  PUBLIC SECTION.
    DATA counter TYPE i.
    METHODS increment.
ENDCLASS.

CLASS zcl_bench_root IMPLEMENTATION.
  METHOD increment.
    DATA handle TYPE REF TO zcl_bench_area.
    DATA root TYPE REF TO zcl_bench_root.
    handle = zcl_bench_area=>attach_for_write( ).
    CREATE OBJECT root AREA HANDLE handle.
    handle->set_root( root ).
    root->counter = root->counter + 1.
    handle->detach_commit( ).
  ENDMETHOD.
ENDCLASS.
