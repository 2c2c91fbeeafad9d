-- Rows of the definitions database: declaraciones.
-- The declaration list, the period window and the form-130 window: their
-- captions, the form-130 window's bindings and formats, and the messages of
-- these windows and of the declaration record.

INSERT INTO MENSAJES (OBJETO, CODIGO, TXT_CAS, TXT_EUS) VALUES
  ('PAN', 1,  '¿Desea borrar la declaración seleccionada?', 'Hautatutako aitorpena ezabatu nahi duzu?'),
  ('PAN', 11, 'Borrar declaración', 'Aitorpena ezabatu'),
  ('CLS', 2,  'Ya existe una declaración con la misma clave; vuelva a grabarla.',
              'Badago gako bera duen aitorpen bat; grabatu berriro.'),
  ('CLS', 9,  'El declarante ya tiene una declaración de este ejercicio y periodo. ¿Desea continuar?',
              'Aitortzaileak badu ekitaldi eta aldi honetako aitorpen bat. Jarraitu nahi duzu?');

INSERT INTO DEFINICIONES_PAN (PANTALLA, CONTROL, INDICE, DES_CAS, DES_EUS, TIPOCONTROL) VALUES
  ('F_PERIODO', 'F_PERIODO', -1, 'Periodo de la declaración', 'Aitorpenaren aldia', 'FORM'),
  ('F_PERIODO', 'Lbl', 0, 'Ejercicio', 'Ekitaldia', 'LABEL'),
  ('F_PERIODO', 'Lbl', 1, 'Periodo', 'Aldia', 'LABEL'),
  ('F_PERIODO', 'Cmd', 0, '&Aceptar', '&Onartu', 'BOTON'),
  ('F_PERIODO', 'Cmd', 1, '&Cancelar', '&Utzi', 'BOTON'),
  ('F_DECLARACION_LISTA', 'F_DECLARACION_LISTA', -1, 'Declaraciones', 'Aitorpenak', 'FORM'),
  ('F_DECLARACION_LISTA', 'lblTitulo', 0, 'Lista de declaraciones', 'Aitorpenen zerrenda', 'LABEL'),
  ('F_DECLARACION_LISTA', 'cmd', 0, '&Nueva', '&Berria', 'BOTON'),
  ('F_DECLARACION_LISTA', 'cmd', 1, '&Modificar', '&Aldatu', 'BOTON'),
  ('F_DECLARACION_LISTA', 'cmd', 2, '&Borrar', '&Ezabatu', 'BOTON'),
  ('F_DECLARACION_LISTA', 'cmd', 3, 'Modificar &Periodo', 'A&ldia aldatu', 'BOTON'),
  ('F_DECLARACION_LISTA', 'cmd', 4, '&Salir', '&Irten', 'BOTON');
