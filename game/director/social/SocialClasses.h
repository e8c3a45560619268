// The classes of game/director/social/, listed into the game's assembly.
#pragma once

class ManagedAssemblyBuilder;

void RegisterSocialClasses(ManagedAssemblyBuilder& assembly);
