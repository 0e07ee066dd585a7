REPORT zbench_transformation.

DATA json TYPE string.
DATA xml TYPE xstring.
DATA data TYPE STANDARD TABLE OF scarr WITH EMPTY KEY.
DATA writer TYPE REF TO if_sxml_writer.
DATA reader TYPE REF TO if_sxml_reader.
DATA options TYPE abap_trans_srcbind_tab.

START-OF-SELECTION.
  CALL TRANSFORMATION id SOURCE carriers = data RESULT XML xml.
  CALL TRANSFORMATION id SOURCE XML xml RESULT carriers = data.
  CALL TRANSFORMATION id SOURCE carriers = data RESULT JSON json.
  CALL TRANSFORMATION id SOURCE JSON json RESULT carriers = data.
  CALL TRANSFORMATION zbench_st PARAMETERS mode = 'A' OPTIONS xml_header = 'no' initial_components = 'suppress'
                                SOURCE (options) RESULT XML writer.
  CALL TRANSFORMATION (json) SOURCE XML reader RESULT (options) OBJECTS obj = writer.
