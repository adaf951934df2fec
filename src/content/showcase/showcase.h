#pragma once
// The showcase scene: the free-drive track drawn, its car with smoke, marks and engine note,
// and a canvas with one of every widget (a Chinese label among them).
namespace content {
void BuildShowcaseScene();
void RegisterShowcase();
}  // namespace content
