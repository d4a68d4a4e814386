// The top of the platform: everything of it, nothing above it.
#include "platform/forms/Form.h"
#include "vellumark/Library.h"
