// Placeholder until the first layer of this folder lands; delete it then.
