REPORT zbench_report NO STANDARD PAGE HEADING
                     LINE-SIZE 120
                     LINE-COUNT 65(3)
                     MESSAGE-ID zbench
                     DEFINING DATABASE zbench_ldb
                     REDUCED FUNCTIONALITY.

TABLES sscrfields.

START-OF-SELECTION.
  WRITE / 'report'.
