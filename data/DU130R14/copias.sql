-- Rows of the definitions database: copias.
-- The backup content report's columns: one per field of the user database's
-- view RESUMEN_DECLARANTES, in its order. Widths in twips.
INSERT INTO COPIASEGURIDAD_CAMPOS (ORDEN, CAMPO, TIPO, LONGITUD, ALINEACION, DES_CAS, DES_EUS, TIT_CAS, TIT_EUS, VISIBLE) VALUES
  (1, 'NIF', 'STR', 1400, 'I', 'NIF del declarante', 'Aitortzailearen IFZ', 'NIF', 'IFZ', 'S'),
  (2, 'NOMBRE', 'STR', 3900, 'I', 'Apellidos y nombre o razón social', 'Abizenak eta izena edo sozietatearen izena', 'Nombre', 'Izena', 'S'),
  (3, 'DECLARACIONES', 'NUM', 1500, 'D', 'Número de declaraciones', 'Aitorpen kopurua', 'Declaraciones', 'Aitorpenak', 'S');
