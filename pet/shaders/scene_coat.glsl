// Coat patterns from the skin's maps. Red weights the first pattern colour, green the second.
