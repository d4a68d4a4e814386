#pragma once
// Platform options: switches for tests, hosts of outside services, and the
// like. Each option is looked up by its name (for example
// "VIDLARK_CONNECT_TO") first in the environment, then in options.ini:
// `$VIDLARK_HOME/options.ini` when VIDLARK_HOME is set, else
// `$XDG_CONFIG_HOME/vidlark/options.ini` (`~/.config/vidlark/options.ini`).
//
// options.ini holds lines `NAME=value`; blanks around both are trimmed,
// lines starting with "#" or ";" and section headers "[...]" are ignored,
// names compare without regard to case, and the last line of a name wins.
// The file is read once and again only when it changed (OptionsFile.h), so
// tests may still change it at any time. It is read only when it is a
// regular file (or a link to one) of at most 1 MiB; anything else there
// counts as no file.
//
// Names in use: VIDLARK_HOME, VIDLARK_DISPLAY, VIDLARK_CONNECT_TO,
// VIDLARK_GDIPLUS, VIDLARK_ZLIB, VIDLARK_WEBSERVICE_HOST,
// VIDLARK_LINK_SERVICES, VIDLARK_ONLINE_TEST_URL, VIDLARK_SYSFS_ROOT,
// VIDLARK_WEBSERVICE_REPLY_KEY, VIDLARK_GLIMRA_MOVIE, VIDLARK_DISC_DRIVES,
// VIDLARK_SITE_HOST, VIDLARK_UPDATE_HOST, VIDLARK_FORMS_FOLDER,
// VIDLARK_SHUTDOWN_BUS, VIDLARK_FREE_SPACE_RESERVE (bytes a download leaves
// free on its disk), VIDLARK_HTTP_STALL_SECONDS (how long a transfer may
// receive nothing), VIDLARK_BIRTH_TIME (`off`: a test seam, the record of
// partial files reads no birth time, as on a file system that keeps none),
// and the error report's mail account:
// VIDLARK_REPORT_SMTP_HOST, _PORT, _USER, _PASSWORD (enciphered), _KEY (its
// key) and _CA (the certificates to trust in place of the system's).

#include <optional>

#include <QString>

namespace plat {

std::optional<QString> option(const QString& name);
QString option(const QString& name, const QString& fallback);
// True for "1", "on", "true" and "yes"; false for "0", "off", "false" and
// "no" (any case); `fallback` when unset or anything else.
bool optionFlag(const QString& name, bool fallback);

// The file the options are read from after the environment.
QString optionsFilePath();

} // namespace plat
