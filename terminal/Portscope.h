// Portscope, the serial debug terminal: its windows and workers live in the
// units of this folder.
#pragma once
