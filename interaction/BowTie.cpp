/*
 * Registers the bow tie, an Items without the first-frame step.
 */
#include "interaction/BowTie.h"

#include "platform/ComponentRegistry.h"

ENG_REGISTER_COMPONENT(BowTie);
