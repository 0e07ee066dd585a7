REPORT zbench_ole.

INCLUDE ole2incl.

DATA application TYPE ole2_object.
DATA workbook TYPE ole2_object.
DATA cell TYPE ole2_object.
DATA value TYPE string.

START-OF-SELECTION.
  CREATE OBJECT application 'Excel.Application' NO FLUSH.
  SET PROPERTY OF application 'Visible' = 1.
  CALL METHOD OF application 'Workbooks' = workbook.
  CALL METHOD OF workbook 'Add'.
  CALL METHOD OF application 'Cells' = cell EXPORTING #1 = 1 #2 = 2.
  SET PROPERTY OF cell 'Value' = 'Bench' NO FLUSH.
  GET PROPERTY OF cell 'Value' = value.
  FREE OBJECT cell.
  FREE OBJECT application NO FLUSH.
