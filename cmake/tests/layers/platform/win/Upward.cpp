// The windows lie below the forms.
#include "platform/forms/Form.h"
#include "platform/gdi/Gdi.h"
