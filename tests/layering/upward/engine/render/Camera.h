#pragma once
struct Camera {};
