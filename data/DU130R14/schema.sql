-- Definitions database of the main program: the tables' layout.
-- Text columns compare without regard to case (the build applies that rule to
-- every text column); codes and names are stored upper-cased.

-- The object master of the error manager: one row per business object.
CREATE TABLE MAESTRO_OBJETOS (
  OBJETO   TEXT NOT NULL PRIMARY KEY,
  DES_CAS  TEXT,
  DES_EUS  TEXT,
  ORDEN    INTEGER NOT NULL
);

-- The periods of the form (lookup list "PERIODOS").
CREATE TABLE LISTA_PERIODOS (
  CODIGO  TEXT NOT NULL PRIMARY KEY,
  TXTCAS  TEXT,
  TXTEUS  TEXT
);

-- The months (lookup list "MESES"), in month order.
CREATE TABLE LISTA_MESES (
  CODIGO   TEXT NOT NULL PRIMARY KEY,
  TXT_CAS  TEXT,
  TXT_EUS  TEXT
);
