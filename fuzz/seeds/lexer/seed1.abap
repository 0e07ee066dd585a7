x = 'a.b'. y = `c.d`. " e.f
* g.h
z = 1.