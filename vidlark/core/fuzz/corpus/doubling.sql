INSERT INTO tblUrls (Url) VALUES (hex(zeroblob(4096)))
INSERT INTO tblUrls (Url) SELECT Url FROM tblUrls
INSERT INTO tblUrls (Url) SELECT Url FROM tblUrls
