INSERT INTO tblUrls (Url, Servidor) VALUES ('http://www.youtube.com/', 'youtube.com')
UPDATE tblUrls SET Servidor = 'y' WHERE Url LIKE '%youtube%'
DELETE FROM tblUrls WHERE Codigo > 100
