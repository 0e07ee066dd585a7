DATA: a TYPE i,
      b TYPE string. " note.
IF ( a
