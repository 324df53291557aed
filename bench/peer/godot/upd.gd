extends Node
# A stand-in for one of the game's per-frame handlers.
var acc = 0.0
func _process(delta):
	acc += delta
