// The classes of game/world/decoration/, listed into the game's assembly.
#pragma once

class ManagedAssemblyBuilder;

void RegisterDecorationClasses(ManagedAssemblyBuilder& assembly);
