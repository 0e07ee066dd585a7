u = |open. \| still.v = 'open.
w = `open.
.