#include "gradebook.h"
