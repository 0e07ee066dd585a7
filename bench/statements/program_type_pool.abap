TYPE-POOL zbtp.

TYPES zbtp_flag TYPE c LENGTH 1.
CONSTANTS zbtp_true TYPE zbtp_flag VALUE 'X'.

TYPE-POOLS abap.
