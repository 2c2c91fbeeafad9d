-- The lock database of a network installation: one row per locked object,
-- and one row only for each object and key, so that a second lock of the same
-- object fails on the duplicate key.
-- OBJETO: the kind of object ("DECLARANTE"); VALOR: its key (a NIF, "-" for
-- none); USUARIO: the slot file of the workstation ("Usuario_0007.TXT").
-- A running workstation's own row (OBJETO "PUESTO", its slot's name as
-- VALOR) carries in USUARIO its slot file's mark, when it took the name and
-- who it is: wider than a slot's name.
CREATE TABLE BLOQUEOS (
  OBJETO   TEXT(20) NOT NULL,
  VALOR    TEXT(30) NOT NULL,
  USUARIO  TEXT(255) NOT NULL,
  PRIMARY KEY (OBJETO, VALOR)
);
